#include "mahjong/TutorialUnit.h"

bool TutorialStepShown() {
    return false;
}
void DrawTutorialDialog() {}
