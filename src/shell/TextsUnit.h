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

// A message-box text: its lines and the box's layout.
struct TASTextMessage {
    TASTextArray Text;
    int SizeX = 0;
    int SizeY = 0;
    double TextScale = 1.0;
    int OffsetX = 0;
    int OffsetY = 0;
    int Leading = 0;
    unsigned char Centered = 1;
};

extern TASTextArray text_application_title;
extern TASTextArray text_default_name;
extern TASTextMessage text_msg_Error_ProfileVersion;
extern TASTextMessage text_msg_Error_ProfileLoading;
extern TASTextMessage text_msg_Error_DeleteProfile;
extern TASTextMessage text_msg_AYS_ExitGame;
extern TASTextArray text_version;

// Reads text_application_title and text_version only (the window title, before the log exists):
// mode 0 the main text file's lines, mode 1 the layout file.
void LoadTitleAndVersionTexts(const std::string& file, int mode);
void LoadTexts();

std::string LoadingInGameMessageText();
