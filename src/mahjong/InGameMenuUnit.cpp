#include "mahjong/InGameMenuUnit.h"

bool InGameMenuOpen() {
    return false;
}
void DrawInGameMenu() {}
