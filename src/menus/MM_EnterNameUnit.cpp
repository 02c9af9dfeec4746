#include "menus/MM_EnterNameUnit.h"

void EnterNameScene(int, bool) {}
void DrawEnterName() {}
