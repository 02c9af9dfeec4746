#include "shell/CursorUnit.h"

bool TutorialHitPass = false;
bool ClickFlag = false;
bool DoubleClickFlag = false;

int CursorHitOrder() {
    return 0;
}
void CursorHitTest(int order) {
    (void)order;
}
void CursorHoverPass() {
    CursorHitTest(CursorHitOrder());
}
void DrawAnimatedCursor() {}
