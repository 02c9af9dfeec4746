#pragma once
// The big scroll and the level preview.

class TSprite;

bool BigScrollOpen();
void UpdateBigScroll();
void DrawBigScroll();

void BigScrollCursorOver(TSprite* sprite);
void CreateTransformScroll(int number, int x, int y);
// An award icon was under the cursor in this hover pass.
extern bool BigScrollAwardHovered;
