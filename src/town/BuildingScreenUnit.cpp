/*
 * Both running checks answer false and the update, draw, scene and hover calls do nothing; the
 * transition record starts idle.
 */
#include "town/BuildingScreenUnit.h"

bool BuildingScreenTransitionRunning() {
    return false;
}
void UpdateBuildingScreenTransition() {}
bool UpgradeBuildingRunning() {
    return false;
}
void UpdateUpgradeBuilding() {}
void DrawUpgradeBuildingFx() {}
void DrawBuildingScreen() {}
void DrawTransformScroll() {}

void BuildingScreenScene(int) {}
void BuildingScreenCursorOver(TSprite*) {}
TBuildingScreenTransition BuildingScreenTransition;
