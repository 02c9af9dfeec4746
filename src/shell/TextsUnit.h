#pragma once
// The text records and their loader.
#include <string>
#include <vector>

// The two language files inside the resource pack.
extern std::string MainIniFileName;
extern std::string MainValIniFileName;

// A text of one or more lines (keys "s0", "s1", ... of its section).
struct TASTextArray {
    std::vector<std::string> Lines;
};

extern TASTextArray text_application_title;
extern TASTextArray text_version;

// Reads text_application_title and text_version only (the window title, before the log exists):
// mode 0 the main text file's lines, mode 1 the layout file.
void LoadTitleAndVersionTexts(const std::string& file, int mode);
void LoadTexts();

std::string LoadingInGameMessageText();
