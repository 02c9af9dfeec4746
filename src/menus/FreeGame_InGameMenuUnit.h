#pragma once
// The free-play in-game menu.

bool FreeGameInGameMenuOpen();
void DrawFreeGameInGameMenu();
