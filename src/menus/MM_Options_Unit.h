#pragma once
// The options screen.

int OptionsPanelState();
bool OptionsOpenedFromMainMenu();
void UpdateOptions();
void DrawOptions();
