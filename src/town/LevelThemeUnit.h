#pragma once
// A location's animated scenery.

#include <string>

void DrawLevelThemeShade();

void CreateLevelTheme(const std::string& themeName);
void DestroyLevelTheme(bool stopAmbient);
extern double ThemeShadowLevel;

// Loads the building effects of an episode (1..6), advancing the loading screen.
void LoadBuildNewHouseFx(int episode);
