#pragma once
// The main menu, its hanging boards and the game logo.

void UpdateMainMenu();
void DrawMainMenu();
void DrawMainMenuTexts();
void CreateGameLogo();
// Enables the free-play board when the loaded player may play free games.
void UpdateFreeGameBoard();
int GameLogoState();
void DrawGameLogo();
