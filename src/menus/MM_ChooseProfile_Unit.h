#pragma once
// The profile chooser and the continue-or-new panel.

int ChooseProfilePanelState();
int ChooseContinuePanelState();
void DrawChooseProfile();
void DrawChooseContinue();
