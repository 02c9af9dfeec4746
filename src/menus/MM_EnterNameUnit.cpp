/*
 * Reports no scene and no OK button, both buttons disabled and every text 0 wide;
 * SetEnterNameOkEnabled does not alter that.
 */
#include "menus/MM_EnterNameUnit.h"

void EnterNameScene(int, bool) {}
void DrawEnterName() {}

void HandleEnterNameButton(TSprite*) {}
void CancelEnterName() {}
bool EnterNameSceneExists() {
    return false;
}
bool EnterNameCancelEnabled() {
    return false;
}
bool EnterNameOkExists() {
    return false;
}
bool EnterNameOkEnabled() {
    return false;
}
void SetEnterNameOkEnabled(bool) {}
double EnterNameTextWidth(const std::string&) {
    return 0.0;
}
