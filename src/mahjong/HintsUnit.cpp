#include "mahjong/HintsUnit.h"

void TickIdleHint() {}
void DrawHints() {}
