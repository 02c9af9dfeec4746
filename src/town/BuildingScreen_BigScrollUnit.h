#pragma once
// The big scroll and the level preview.

bool BigScrollOpen();
void UpdateBigScroll();
void DrawBigScroll();
