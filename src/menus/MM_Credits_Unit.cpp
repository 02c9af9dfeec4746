#include "menus/MM_Credits_Unit.h"

void UpdateCredits() {}
void DrawCredits() {}
