/*
 * Holds the shared hovered map location, which starts at -1.
 */
#include "town/MapUnit.h"

void UpdateMap() {}
void DrawMap() {}

void MapScene(int) {}
void MapCursorOver(TSprite*) {}
int MapHoveredLocation = -1;
void UpdateMapResourceMessage(int) {}
