#include "shell/ProfilesUnit.h"

void ListProfiles() {}
void AnimateShownScore() {}
