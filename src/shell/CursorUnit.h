#pragma once
// The cursor point, the drawn cursor, the hit-test dispatch and the keys.
#include "platform/Window.h"

#include <string>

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
// Cursor option 0: the system arrow, the drawn cursor hidden; 1: the other way round.
void ApplyCursorOption();

// The main form's input events (back-buffer pixels); the form hands each one here.
void FormMouseMove(int x, int y);
void FormMouseDown(platform::MouseButton button, int x, int y);
void FormMouseUp(platform::MouseButton button, int x, int y);
void FormClick();
void FormDblClick();
void FormKeyDown(SDL_Keycode key, bool repeat);
void FormKeyUp(SDL_Keycode key);
void FormTextInput(const std::string& utf8);
void FormMouseEnter();
void FormMouseLeave();
// Called at the start of every idle pass: takes the screenshot a Print Screen press asked for.
void HandlePrintScreenKey();
