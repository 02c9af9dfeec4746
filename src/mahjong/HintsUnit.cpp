#include "mahjong/HintsUnit.h"

void TickIdleHint() {}
void DrawHints() {}
void DrawTooltipHint() {}
