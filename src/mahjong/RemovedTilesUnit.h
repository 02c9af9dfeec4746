#pragma once
// Removed tiles, scoring and the gold finale.

extern bool GoldFinaleRunning;
void DrawKilledDice();

void CheatWinLevel();
