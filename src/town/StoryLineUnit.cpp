/*
 * Defines the single shared StoryLineState, filled by its members' default initializers.
 */
#include "town/StoryLineUnit.h"

void UpdateStoryLine() {}
void DrawStoryLine() {}

void StoryLineScene(int) {}
void StoryLineCursorOver(TSprite*) {}
TStoryLineState StoryLineState;
