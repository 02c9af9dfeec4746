#include "menus/FreeGameUnit.h"

bool FreeGameClockRunning() {
    return false;
}
void UpdateFreeGameWin() {}
void UpdateRiver() {}
void DecayRiverSpeed() {}
void DrawFreeGameKilledDice() {}
void DrawFreeGamePanel() {}
