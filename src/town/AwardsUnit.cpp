/*
 * Defines the award queue and popup counter; every award function does nothing.
 */
#include "town/AwardsUnit.h"

std::vector<TAwardQueueEntry> AwardQueue;
int NewAwardPopupCount = 0;

void EvaluateAwards() {}
void FreeNewAwardPopups() {}
void DrawAwards() {}
void DrawNewAwardPopups() {}

void AwardsScene(int) {}
void AwardsCursorOver(TSprite*) {}
