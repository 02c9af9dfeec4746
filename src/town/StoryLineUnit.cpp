#include "town/StoryLineUnit.h"

void UpdateStoryLine() {}
void DrawStoryLine() {}
