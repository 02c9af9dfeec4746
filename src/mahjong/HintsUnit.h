#pragma once
// Hints: the idle hint and the help pointers.

void TickIdleHint();
void DrawHints();
void DrawTooltipHint();

extern int IdleHintTicks;
void FreeIdleHelpHint();
void MoveTooltipHint(double cursorX, double cursorY);
