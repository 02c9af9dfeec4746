#pragma once
// The awards and their popups.

class TSprite;

void EvaluateAwards();
void DrawAwards();
void DrawNewAwardPopups();

void AwardsScene(int kind);
void AwardsCursorOver(TSprite* sprite);
