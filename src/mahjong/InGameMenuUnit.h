#pragma once
// The mahjong level's in-game menu.

bool InGameMenuOpen();
void DrawInGameMenu();
