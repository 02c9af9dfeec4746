#pragma once
// The options screen.

int OptionsPanelState();
bool OptionsOpenedFromMainMenu();
void UpdateOptions();
void DrawOptions();
// Seconds left to confirm a new screen mode.
extern int ResolutionConfirmCountdown;
