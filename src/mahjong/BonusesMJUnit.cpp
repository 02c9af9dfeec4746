#include "mahjong/BonusesMJUnit.h"

void DrawBonusFx() {}
void DrawArmedBonus() {}
void TickBonusTimers() {}
