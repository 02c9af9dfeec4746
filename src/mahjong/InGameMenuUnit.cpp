/*
 * Reports that no menu is open and ignores the menu requests.
 */
#include "mahjong/InGameMenuUnit.h"

bool InGameMenuOpen() {
    return false;
}
void DrawInGameMenu() {}

void InGameMenu(int) {}
void HandleInGameMenuButton(TSprite*) {}
int InGameMenuPanelState() {
    return -1;
}
