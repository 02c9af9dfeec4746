#pragma once
// The profile chooser and the continue-or-new panel.

class TSprite;

int ChooseProfilePanelState();
int ChooseContinuePanelState();
void DrawChooseProfile();
void DrawChooseContinue();

void ChooseProfileScene(int kind);
void ChooseContinueScene(int kind);
void HandleChooseProfileSprite(TSprite* sprite);
void HandleChooseContinueButton(TSprite* sprite);
void SetChooseProfilePanelState(int state);
void SetChooseContinuePanelState(int state);
