#pragma once
// A location's animated scenery.

#include <string>

void DrawLevelThemeShade();

void CreateLevelTheme(const std::string& themeName);
void DestroyLevelTheme(bool stopAmbient);
extern double ThemeShadowLevel;
