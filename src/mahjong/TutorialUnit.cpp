/*
 * Starts with no tutorial and no step; TutorialEvent always returns false.
 */
#include "mahjong/TutorialUnit.h"

int TutorialKind = 0;
int TutorialStep = -1;

void DrawTutorialDialog() {}

bool TutorialEvent(int) {
    return false;
}
void TriggerTutorial(int) {}
void ShowTutorialStep(int, int) {}
void CloseTutorialDialog() {}
