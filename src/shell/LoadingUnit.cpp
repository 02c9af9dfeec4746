#include "shell/LoadingUnit.h"

int LoadingProgressPercent = 0;

void BuildLoadingScreen() {}
void PrecacheOrLoadArchives() {}
void DrawLoadingPercent(int percent) {
    (void)percent;
}

void LoadEpisodeData(int, int) {}
