#include "mahjong/InterFaceUnit.h"

void UpdateMahjongPanel() {}
void DrawMahjongPanel() {}
void UpdateSandGlass() {}
