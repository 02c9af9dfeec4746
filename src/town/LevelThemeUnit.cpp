#include "town/LevelThemeUnit.h"

void DrawLevelThemeShade() {}

void CreateLevelTheme(const std::string&) {}
void DestroyLevelTheme(bool) {}
double ThemeShadowLevel = 255.0;
TUpgradeBuilding UpgradeBuilding;
