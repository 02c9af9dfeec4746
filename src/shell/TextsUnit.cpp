#include "shell/TextsUnit.h"

void LoadTexts() {}
