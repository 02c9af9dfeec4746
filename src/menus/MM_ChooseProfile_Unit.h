#pragma once
// The profile chooser and the continue-or-new panel.

class TSprite;

// Kind 1 builds the panel, kind 2 tears it down.
void ChooseProfileScene(int kind);
// After the profile list changed: the open chooser starts its list afresh (nothing when it is closed).
void ResetChooseProfileList();
void UpdateChooseProfileScrollBar();
int ChooseProfilePanelState();
int ChooseContinuePanelState();
void DrawChooseProfile();
void DrawChooseContinue();

void ChooseContinueScene(int kind);
void HandleChooseProfileSprite(TSprite* sprite);
void HandleChooseContinueButton(TSprite* sprite);
void SetChooseProfilePanelState(int state);
void SetChooseContinuePanelState(int state);
// The chooser's selected row as an index into the profile list, -1 for none.
int ChooseProfileSelected();
