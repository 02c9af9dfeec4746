#pragma once
// The free-play board and its river.

bool FreeGameClockRunning();
void UpdateFreeGameWin();
void UpdateRiver();
void DecayRiverSpeed();
void DrawFreeGameKilledDice();
void DrawFreeGamePanel();
// The pause look of the free-play board (scene 24 only).
void HideFreeGameTileFaces(bool hide);
// 0 while the board is not yet won.
extern int FreeGameWinState;
