#pragma once
// The awards and their popups.

class TSprite;
#include <vector>

struct TAwardQueueEntry {
    int Award = 0; // 1..10
    int Grade = 0; // 1..3
    int Threshold = 0;
};
// Newly reached grades waiting for their popup, first in front.
extern std::vector<TAwardQueueEntry> AwardQueue;
extern int NewAwardPopupCount;

void EvaluateAwards();
// Frees every open award popup.
void FreeNewAwardPopups();
void DrawAwards();
void DrawNewAwardPopups();

void AwardsScene(int kind);
void AwardsCursorOver(TSprite* sprite);
