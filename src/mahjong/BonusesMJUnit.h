#pragma once
// Bonuses, bonus slots and the undo history.

void DrawBonusFx();
void DrawArmedBonus();
void TickBonusTimers();

void CancelArmedBonusByClick();
void FollowChosenBonusTrail(double x, double y);

#include <vector>

bool IsBonusUnlocked(int bonus);
// A bonus armed from its slot acts on the clicked tile (bonuses 2, 3, 4, 5, 7 and 8).
void ApplyBonusToTile(int bonus, int tileIndex);
void PushUndoTurn(const std::vector<int>& tileIndexes);
void ClearUndo();
void ResetHighlightHover();
void StopHighlightBonus();
void ClearTileGlow();
// Ends every bonus effect still in flight, its particles dropped.
void FreeBonusFxSprites();
// The three bonus slots from the level's list.
void ResetBonusSlots();
// The kind held by the chosen-bonus companion: -1 no companion, 0 none.
int ChosenBonusCompanionKind();
// Bonus effects still alive (waiting, flying or finishing).
int CountBonusFxSprites();
