#include "menus/FreeGameMenuUnit.h"

void UpdateFreeGameMenu() {}
void DrawFreeGameMenu() {}
void RenderLevelPreviews(int kind) {
    (void)kind;
}
