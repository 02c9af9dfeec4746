#include "shell/FunctionsUnit.h"

void TakeScreenshot() {}
