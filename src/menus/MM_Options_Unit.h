#pragma once
// The options screen.

class TSprite;

int OptionsPanelState();
bool OptionsOpenedFromMainMenu();
void UpdateOptions();
void DrawOptions();

void OptionsScene(int kind, int fromScene);
void HandleOptionsSprite(TSprite* sprite);
void CloseOptions();
void SetOptionsPanelFade(double fade);
extern int OptionsSliderDrag;
extern int OptionsFromScene;
// Seconds left to confirm a new screen mode.
extern int ResolutionConfirmCountdown;
// The new screen mode kept (the Apply button follows), or the previous one restored.
void UpdateApplyButton();
void RevertResolution();
