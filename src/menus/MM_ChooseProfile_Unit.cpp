/*
 * Answers both panel states and the selected row with -1. The setters ignore their argument, so a
 * state that is set cannot be read back.
 */
#include "menus/MM_ChooseProfile_Unit.h"

void ChooseProfileScene(int) {}
void ResetChooseProfileList() {}
void UpdateChooseProfileScrollBar() {}
int ChooseProfilePanelState() {
    return -1;
}
int ChooseContinuePanelState() {
    return -1;
}
void DrawChooseProfile() {}
void DrawChooseContinue() {}

void ChooseContinueScene(int) {}
void HandleChooseProfileSprite(TSprite*) {}
void HandleChooseContinueButton(TSprite*) {}
void SetChooseProfilePanelState(int) {}
void SetChooseContinuePanelState(int) {}
int ChooseProfileSelected() {
    return -1;
}
