#include "mahjong/InterFaceUnit.h"

void UpdateMahjongPanel() {}
void DrawMahjongPanel() {}
void UpdateSandGlass() {}

void HandlePanelSprite(TSprite*) {}
void HandleMenuButton(TSprite*) {}
int ArmedBonusIconState() {
    return -1;
}
bool CancelArmedBonus() {
    return false;
}
void LightShuffleButton() {}
void ClearPanelHoverMarks() {}
