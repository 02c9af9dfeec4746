/*
 * Accepts every credits call, from scene to button, and does nothing.
 */
#include "menus/MM_Credits_Unit.h"

void UpdateCredits() {}
void DrawCredits() {}

void CreditsScene(int, int) {}
void HandleCreditsButton(TSprite*) {}
void LeaveCredits() {}
