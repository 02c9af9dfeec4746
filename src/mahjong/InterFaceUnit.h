#pragma once
// The in-game panel, the sand glass and the resource lift.

class TSprite;

void UpdateMahjongPanel();
void DrawMahjongPanel();
void UpdateSandGlass();

void HandlePanelSprite(TSprite* sprite);
void HandleMenuButton(TSprite* sprite);
// -1 no armed-bonus icon, 0 the icon holds no bonus, 1..8 the armed bonus.
int ArmedBonusIconState();
bool CancelArmedBonus();
void LightShuffleButton();

void CreateMahjongPanel();
void FreeMahjongPanel();
void ResetHoteiFill();
// The bonus held by panel slot 1..3 (0 none).
int BonusSlotBonus(int slot);
void CreateAddNewBonusSprite(int slot, double x, double y);
void FreeAddNewBonusSprites();
// Ends every help pointer still flying to its tile.
void FreeHoteiHelpFx();
void CollectLiftResources();
// The panel's hover marks (bonus slots, shuffle button), cleared before each hover pass.
void ClearPanelHoverMarks();
