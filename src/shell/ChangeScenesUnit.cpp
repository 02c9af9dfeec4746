#include "shell/ChangeScenesUnit.h"

int CurrentScene = 4;

void RequestSceneChange(int switchCode, double fadeSpeed) {
    (void)switchCode;
    (void)fadeSpeed;
}

bool SceneFaderVisible() {
    return false;
}

void DrawSceneFader() {}
