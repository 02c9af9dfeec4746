#pragma once
// The story line.

void UpdateStoryLine();
void DrawStoryLine();
