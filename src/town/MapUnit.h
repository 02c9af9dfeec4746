#pragma once
// The map of the locations.

void UpdateMap();
void DrawMap();
