#pragma once
#include <string>
void WriteLog(const std::string& text, int level);
