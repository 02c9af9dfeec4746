/*
 * Draws and updates nothing, ignores buttons, and gives the logo state as -1.
 */
#include "menus/MainMenuUnit.h"

void UpdateMainMenu() {}
void DrawMainMenu() {}
void DrawMainMenuTexts() {}
void CreateGameLogo() {}
void UpdateFreeGameBoard() {}
int GameLogoState() {
    return -1;
}
void DrawGameLogo() {}

void MainMenuScene(int) {}
void HandleMainMenuButton(TSprite*) {}
