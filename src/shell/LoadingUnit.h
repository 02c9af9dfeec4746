#pragma once
// Archives at start-up, the loading screen and episode loading.

void BuildLoadingScreen();
void PrecacheOrLoadArchives();
void DrawLoadingPercent(int percent);

// The percentage the last loading frame showed.
extern int LoadingProgressPercent;

void LoadEpisodeData(int location, int sceneAfterwards);
