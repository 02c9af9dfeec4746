#include "mahjong/BonusesMJUnit.h"

void DrawBonusFx() {}
void DrawArmedBonus() {}
void TickBonusTimers() {}

void CancelArmedBonusByClick() {}
void FollowChosenBonusTrail(double, double) {}
void ResetHighlightHover() {}
