/*
 * Reports the result scroll as closed; updating, drawing and clicking do nothing.
 */
#include "mahjong/ResultMessageUnit.h"

bool ResultMessageOpen() {
    return false;
}
void UpdateResultMessage() {}
void DrawResultMessage() {}

void ClickResultMessage() {}
