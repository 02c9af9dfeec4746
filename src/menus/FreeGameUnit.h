#pragma once
// The free-play board and its river.

bool FreeGameClockRunning();
void UpdateFreeGameWin();
void UpdateRiver();
void DecayRiverSpeed();
void DrawFreeGameKilledDice();
void DrawFreeGamePanel();
