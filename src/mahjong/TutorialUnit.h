#pragma once
// The tutorial dialogs.

bool TutorialStepShown();
void DrawTutorialDialog();
