/*
 * Passes the panel's update on to the shuffle; the other calls do nothing or report emptiness: no
 * armed-bonus icon (-1), no bonus in a slot (0), nothing cancelled (false).
 */
#include "mahjong/InterFaceUnit.h"

#include "mahjong/MahjongGameUnit.h"

void UpdateMahjongPanel() {
    UpdateShuffle();
}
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

void CreateMahjongPanel() {}
void FreeMahjongPanel() {}
void ResetHoteiFill() {}
int BonusSlotBonus(int) {
    return 0;
}
void CreateAddNewBonusSprite(int, double, double) {}
void FreeAddNewBonusSprites() {}
void FreeHoteiHelpFx() {}
void CollectLiftResources() {}
void ClearPanelHoverMarks() {}
