#pragma once
// The cursor point, the drawn cursor and the hit-test dispatch.

// Set around the extra hit test that serves an active tutorial step.
extern bool TutorialHitPass;
// Set by a click or a double click; cleared at the end of the next rendered frame.
extern bool ClickFlag;
extern bool DoubleClickFlag;
// 1 (first to last) while the armed-bonus icon asks for it, else 0 (last to first, top Z first).
int CursorHitOrder();
// The cursor point's collision test against the main engine in the given order.
void CursorHitTest(int order);
// The hover pass of one update step, with each scene's marks cleared before and read after.
void CursorHoverPass();
void DrawAnimatedCursor();
