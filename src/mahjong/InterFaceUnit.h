#pragma once
// The in-game panel, the sand glass and the resource lift.

void UpdateMahjongPanel();
void DrawMahjongPanel();
void UpdateSandGlass();
