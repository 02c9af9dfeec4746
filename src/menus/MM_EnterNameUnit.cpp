#include "menus/MM_EnterNameUnit.h"

void DrawEnterName() {}
