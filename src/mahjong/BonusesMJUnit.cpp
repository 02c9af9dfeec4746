/*
 * Gives every bonus function an empty body or a fixed answer: no bonus is unlocked, the companion
 * kind is -1 and the effect sprite count is 0.
 */
#include "mahjong/BonusesMJUnit.h"

void DrawBonusFx() {}
void DrawArmedBonus() {}
void TickBonusTimers() {}

void CancelArmedBonusByClick() {}
void FollowChosenBonusTrail(double, double) {}

bool IsBonusUnlocked(int) {
    return false;
}
void ApplyBonusToTile(int, int) {}
void PushUndoTurn(const std::vector<int>&) {}
void ClearUndo() {}
void ResetHighlightHover() {}
void StopHighlightBonus() {}
void ClearTileGlow() {}
void FreeBonusFxSprites() {}
void ResetBonusSlots() {}
int ChosenBonusCompanionKind() {
    return -1;
}
int CountBonusFxSprites() {
    return 0;
}
