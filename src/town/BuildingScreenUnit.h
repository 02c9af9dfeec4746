#pragma once
// The building screen and the level-end building sequence.

#include <array>
class TSprite;

bool BuildingScreenTransitionRunning();
void UpdateBuildingScreenTransition();
bool UpgradeBuildingRunning();
void UpdateUpgradeBuilding();
void DrawUpgradeBuildingFx();
void DrawBuildingScreen();
void DrawTransformScroll();

void BuildingScreenScene(int kind);
void BuildingScreenCursorOver(TSprite* sprite);

// The building screen's transition: Mode, Step (0 idle) and the alpha it fades with.
struct TBuildingScreenTransition {
    int Mode = 1;
    int Step = 0;
    double Alpha = 0.0;
};
extern TBuildingScreenTransition BuildingScreenTransition;

// Top-left of mini scroll 1..4.
struct TMiniScrollPosition {
    int x = 0;
    int y = 0;
};
inline constexpr std::array<TMiniScrollPosition, 4> MiniScrollPositions{
    {{84, 308}, {132, 391}, {104, 468}, {31, 540}}};
