#include "mahjong/TutorialUnit.h"

int TutorialKind = 0;
int TutorialStep = -1;

void DrawTutorialDialog() {}
