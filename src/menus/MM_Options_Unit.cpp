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
