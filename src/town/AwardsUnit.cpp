#include "town/AwardsUnit.h"

void EvaluateAwards() {}
void DrawAwards() {}
void DrawNewAwardPopups() {}
