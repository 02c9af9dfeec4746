#pragma once
// The mahjong level's in-game menu.

class TSprite;

bool InGameMenuOpen();
void DrawInGameMenu();

void InGameMenu(int kind);
void HandleInGameMenuButton(TSprite* sprite);
int InGameMenuPanelState();
