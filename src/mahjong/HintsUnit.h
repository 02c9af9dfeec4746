#pragma once
// Hints: the idle hint and the help pointers.

void TickIdleHint();
void DrawHints();
void DrawTooltipHint();

extern int IdleHintTicks;
void FreeIdleHelpHint();
void MoveTooltipHint(double cursorX, double cursorY);
// After a hover pass: the owner's tooltip hides when none of its items was hovered.
void HideTooltipHint(int owner);

// The no-moves hint (the hint scroll of kind 1); showing it lights the shuffle button.
extern bool NoMovesHintShown;
void ShowNoMovesHint();
void FreeNoMovesHint();
