#pragma once
// Scene codes and the fading scene switcher.

// The current screen: 1 mahjong level, 2 map, 3 main menu, 4 start-up loading, 5 loading finished,
// 6 building screen, 7 choose profile, 8 enter name, 9 options, 16 story line, 17 bonus gallery,
// 18 episode loading, 19 level result, 20 credits, 21 awards, 22 continue or new game, 23 free-play menu,
// 24 free-play level, 25 free-play result, 96 splash.
extern int CurrentScene;

constexpr double FadeSpeedSlow = 15.0;
constexpr double FadeSpeedMedium = 30.0;
constexpr double FadeSpeedNormal = 55.0;
constexpr double FadeSpeedFast = 70.0;

// Asks for a change of screen through the fader.
void RequestSceneChange(int switchCode, double fadeSpeed);
// The fader is shown (mouse input, Escape and the level clock stand still).
bool SceneFaderVisible();
void DrawSceneFader();
