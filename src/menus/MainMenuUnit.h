#pragma once
// The main menu, its hanging boards and the game logo.

class TSprite;

void UpdateMainMenu();
void DrawMainMenu();
void DrawMainMenuTexts();
void CreateGameLogo();
// Enables the free-play board when the loaded player may play free games.
void UpdateFreeGameBoard();
int GameLogoState();
void DrawGameLogo();

void MainMenuScene(int kind);
void HandleMainMenuButton(TSprite* sprite);
