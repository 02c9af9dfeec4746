#include "town/LevelThemeUnit.h"

void DrawLevelThemeShade() {}
