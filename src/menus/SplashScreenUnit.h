#pragma once
// The splash logos shown before the start-up load.

// kind 1 starts the splash.
void SplashScene(int kind);
void DrawSplash();

void SkipSplash();
