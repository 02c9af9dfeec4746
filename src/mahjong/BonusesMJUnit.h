#pragma once
// Bonuses, bonus slots and the undo history.

void DrawBonusFx();
void DrawArmedBonus();
void TickBonusTimers();

void CancelArmedBonusByClick();
void FollowChosenBonusTrail(double x, double y);
void ResetHighlightHover();
