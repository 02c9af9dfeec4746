#include "menus/SplashScreenUnit.h"

#include "shell/ChangeScenesUnit.h"
#include "shell/Main.h"

void SplashScene(int kind) {
    if (kind != 1 || !MainForm) return;
    // With no logos to show the splash ends at once: the frame timer stops, the start-up load begins.
    MainForm->Timer.Enabled = false;
    CurrentScene = 4;
    MainForm->LoadAndStartGame();
}

void DrawSplash() {}

void SkipSplash() {}
