#pragma once
// The main menu, its hanging boards and the game logo.

void UpdateMainMenu();
void DrawMainMenu();
void DrawMainMenuTexts();
void CreateGameLogo();
int GameLogoState();
void DrawGameLogo();
