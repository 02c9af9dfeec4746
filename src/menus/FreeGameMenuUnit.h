#pragma once
// The free-play menu and its previews.

void UpdateFreeGameMenu();
void DrawFreeGameMenu();
void RenderLevelPreviews(int kind);
