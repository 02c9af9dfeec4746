#include "menus/FreeGame_InGameMenuUnit.h"

bool FreeGameInGameMenuOpen() {
    return false;
}
void DrawFreeGameInGameMenu() {}
