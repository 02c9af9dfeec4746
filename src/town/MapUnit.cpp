#include "town/MapUnit.h"

void UpdateMap() {}
void DrawMap() {}
