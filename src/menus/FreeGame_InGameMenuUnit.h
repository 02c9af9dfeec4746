/*
 * Declares the menu's functions; a forward declaration of TSprite is enough for pointers.
 */
#pragma once
// The free-play in-game menu.

class TSprite;

bool FreeGameInGameMenuOpen();
void DrawFreeGameInGameMenu();

void FreeGameInGameMenu(int kind);
void HandleFreeGameInGameMenuButton(TSprite* sprite);
int FreeGameInGameMenuPanelState();
