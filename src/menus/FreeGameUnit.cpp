/*
 * Gives the free-play board its idle answers: the clock is not running and the deal state is 0.
 * The updates, drawing and picks change nothing, including the two globals.
 */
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

void FreeGameScene(int) {}
void HandleFreeGameSprite(TSprite*) {}
bool SpeedUpButtonHit = false;
void CancelRiverPick() {}
void MoveRiverPick(double, double) {}
void StartFreeGameWin() {}
int FreeGameDealState() {
    return 0;
}
void HideFreeGameTileFaces(bool) {}
void ClearRiverHoverMark() {}
