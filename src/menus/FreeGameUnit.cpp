#include "menus/FreeGameUnit.h"

int FreeGameWinState = 0;

bool FreeGameClockRunning() {
    return false;
}
void UpdateFreeGameWin() {}
void UpdateRiver() {}
void DecayRiverSpeed() {}
void DrawFreeGameKilledDice() {}
void DrawFreeGamePanel() {}
void HideFreeGameTileFaces(bool) {}
