#pragma once
// The map of the locations.

class TSprite;

void UpdateMap();
void DrawMap();

void MapScene(int kind);
void MapCursorOver(TSprite* sprite);
// The location under the cursor in this hover pass, -1 for none.
extern int MapHoveredLocation;
void UpdateMapResourceMessage(int location);
