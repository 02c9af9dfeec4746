/*
 * Accepts every free-play menu call and does nothing, whatever the arguments.
 */
#include "menus/FreeGameMenuUnit.h"

void UpdateFreeGameMenu() {}
void DrawFreeGameMenu() {}
void RenderLevelPreviews(int kind) {
    (void)kind;
}

void FreeGameMenuScene(int, int) {}
void HandleFreeGameMenuSprite(TSprite*) {}
void ResetFreeGameMenuPages() {}
