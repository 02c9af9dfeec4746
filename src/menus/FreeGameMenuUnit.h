#pragma once
// The free-play menu and its previews.

class TSprite;

void UpdateFreeGameMenu();
void DrawFreeGameMenu();
void RenderLevelPreviews(int kind);

void FreeGameMenuScene(int kind, int page);
void HandleFreeGameMenuSprite(TSprite* sprite);
void ResetFreeGameMenuPages();
