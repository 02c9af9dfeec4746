/*
 * Reports panel state -1 and not opened from the main menu; the globals start idle and no function
 * here changes them.
 */
#include "menus/MM_Options_Unit.h"

int ResolutionConfirmCountdown = 0;

int OptionsPanelState() {
    return -1;
}
bool OptionsOpenedFromMainMenu() {
    return false;
}
void UpdateOptions() {}
void DrawOptions() {}

void OptionsScene(int, int) {}
void HandleOptionsSprite(TSprite*) {}
void CloseOptions() {}
void SetOptionsPanelFade(double) {}
int OptionsSliderDrag = -1;
int OptionsFromScene = 0;
void UpdateApplyButton() {}
void RevertResolution() {}
