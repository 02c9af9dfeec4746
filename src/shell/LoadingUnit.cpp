#include "shell/LoadingUnit.h"

void BuildLoadingScreen() {}
void PrecacheOrLoadArchives() {}
void DrawLoadingPercent(int percent) {
    (void)percent;
}
