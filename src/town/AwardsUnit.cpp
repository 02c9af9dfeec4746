#include "town/AwardsUnit.h"

void EvaluateAwards() {}
void DrawAwards() {}
void DrawNewAwardPopups() {}

void AwardsScene(int) {}
void AwardsCursorOver(TSprite*) {}
