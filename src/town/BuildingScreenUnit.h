#pragma once
// The building screen and the level-end building sequence.

bool BuildingScreenTransitionRunning();
void UpdateBuildingScreenTransition();
bool UpgradeBuildingRunning();
void UpdateUpgradeBuilding();
void DrawUpgradeBuildingFx();
void DrawBuildingScreen();
void DrawTransformScroll();
