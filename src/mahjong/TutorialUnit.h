#pragma once
// The tutorial dialogs.

// The tutorial being shown (0 none) and its step (-1 none).
extern int TutorialKind;
extern int TutorialStep;
void DrawTutorialDialog();

bool TutorialEvent(int event);
void TriggerTutorial(int kind);
void ShowTutorialStep(int kind, int step);
void CloseTutorialDialog();
