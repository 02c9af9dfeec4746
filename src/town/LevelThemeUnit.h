#pragma once
// A location's animated scenery.

#include <string>

void DrawLevelThemeShade();

void CreateLevelTheme(const std::string& themeName);
void DestroyLevelTheme(bool stopAmbient);
extern double ThemeShadowLevel;

// The level-end building sequence: State 0 idle, 1..9 running.
struct TUpgradeBuilding {
    int State = 0;
    bool BuiltThisLevel = false;
};
extern TUpgradeBuilding UpgradeBuilding;
