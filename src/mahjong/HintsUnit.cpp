/*
 * Keeps the flag that says the no-moves hint is showing and lights the shuffle button with it; the
 * other hint calls do nothing.
 */
#include "mahjong/HintsUnit.h"

#include "mahjong/InterFaceUnit.h"

void TickIdleHint() {}
void DrawHints() {}
void DrawTooltipHint() {}

int IdleHintTicks = 0;
void FreeIdleHelpHint() {}
void MoveTooltipHint(double, double) {}
void HideTooltipHint(int) {}

bool NoMovesHintShown = false;
void ShowNoMovesHint() {
    NoMovesHintShown = true;
    LightShuffleButton();
}
void FreeNoMovesHint() {
    NoMovesHintShown = false;
}
