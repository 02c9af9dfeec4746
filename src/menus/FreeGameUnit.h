#pragma once
// The free-play board and its river.

class TSprite;

bool FreeGameClockRunning();
void UpdateFreeGameWin();
void UpdateRiver();
void DecayRiverSpeed();
void DrawFreeGameKilledDice();
void DrawFreeGamePanel();

void FreeGameScene(int kind);
void HandleFreeGameSprite(TSprite* sprite);
extern bool SpeedUpButtonHit;
void CancelRiverPick();
void MoveRiverPick(double x, double y);
void StartFreeGameWin();
int FreeGameDealState();
// The pause look of the free-play board (scene 24 only).
void HideFreeGameTileFaces(bool hide);
// 0 while the board is not yet won.
extern int FreeGameWinState;
// The river's hover mark, cleared before each hover pass.
void ClearRiverHoverMark();
