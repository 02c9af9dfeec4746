/*
 * Reports the free-play result as closed; its other functions do nothing.
 */
#include "menus/FreeGameResultMessageUnit.h"

bool FreeGameResultOpen() {
    return false;
}
void UpdateFreeGameResult() {}
void DrawFreeGameResult() {}

void DestroyFreeGameResult() {}
void ClickFreeGameResult() {}
