/*
 * Reports the menu as closed with panel state -1 and ignores its calls.
 */
#include "menus/FreeGame_InGameMenuUnit.h"

bool FreeGameInGameMenuOpen() {
    return false;
}
void DrawFreeGameInGameMenu() {}

void FreeGameInGameMenu(int) {}
void HandleFreeGameInGameMenuButton(TSprite*) {}
int FreeGameInGameMenuPanelState() {
    return -1;
}
