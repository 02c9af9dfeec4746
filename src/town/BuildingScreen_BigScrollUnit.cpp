/*
 * The scroll reports itself closed, its calls do nothing and the award hover flag starts false.
 */
#include "town/BuildingScreen_BigScrollUnit.h"

bool BigScrollOpen() {
    return false;
}
void UpdateBigScroll() {}
void DrawBigScroll() {}

void BigScrollCursorOver(TSprite*) {}
void CreateTransformScroll(int, int, int) {}
bool BigScrollAwardHovered = false;
