#include "shell/ProfilesUnit.h"

TPlayer Player;

void ListProfiles() {}
void AnimateShownScore() {}
