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

void FormMouseMove(int, int) {}
void FormMouseDown(platform::MouseButton, int, int) {}
void FormMouseUp(platform::MouseButton, int, int) {}
void FormClick() {}
void FormDblClick() {}
void FormKeyDown(SDL_Keycode, bool) {}
void FormKeyUp(SDL_Keycode) {}
void FormTextInput(const std::string&) {}
void FormMouseEnter() {}
void FormMouseLeave() {}
void HandlePrintScreenKey() {}
void ApplyCursorOption() {}
