#pragma once
// The map of the locations.

class TSprite;

void UpdateMap();
void DrawMap();

void MapScene(int kind);
void MapCursorOver(TSprite* sprite);
