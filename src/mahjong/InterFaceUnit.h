#pragma once
// The in-game panel, the sand glass and the resource lift.

class TSprite;

void UpdateMahjongPanel();
void DrawMahjongPanel();
void UpdateSandGlass();

void HandlePanelSprite(TSprite* sprite);
void HandleMenuButton(TSprite* sprite);
int ArmedBonusIconState();
bool CancelArmedBonus();
void LightShuffleButton();
// The panel's hover marks (bonus slots, shuffle button), cleared before each hover pass.
void ClearPanelHoverMarks();
