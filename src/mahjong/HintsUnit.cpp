#include "mahjong/HintsUnit.h"

void TickIdleHint() {}
void DrawHints() {}
void DrawTooltipHint() {}

int IdleHintTicks = 0;
void FreeIdleHelpHint() {}
void MoveTooltipHint(double, double) {}
void HideTooltipHint(int) {}
