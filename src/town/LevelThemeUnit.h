#pragma once
// A location's animated scenery.

void DrawLevelThemeShade();
