#include "shell/LogUnit.h"

#include "platform/Log.h"

void WriteLog(const std::string& text, int) {
    platform::Log(text);
}
