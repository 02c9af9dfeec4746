#include "mahjong/RemovedTilesUnit.h"

bool GoldFinaleRunning = false;
void DrawKilledDice() {}

void CheatWinLevel() {}
