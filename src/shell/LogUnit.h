#pragma once
// The log of the current run: "Kelvaro.log" in the data folder, deleted and started afresh with a
// header describing the machine, then one line per notable event. Every line opens, appends, flushes
// and closes the file, so nothing is lost when the game dies.
#include <cstdint>
#include <string>

// While 0, the routines below do nothing at all.
extern std::uint8_t LoggingEnabled;

// GameOptions.DataFolder + "\Kelvaro.log".
std::string LogFileName();
// Appends the text as one line (CR LF). Nothing happens while the data folder is unknown.
void WriteLogLine(const std::string& text);
// Level 0: the text as it is; level 1: "hh:nn:ss......" + text; other levels: nothing.
void WriteLog(const std::string& text, int level);

// The facts of the header that only the main form knows.
struct TLogDisplayFacts {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int DesktopWidth = 0; // the size saved at start
    int DesktopHeight = 0;
    int BitDepth = 0;
    int Dpi = 0;
    std::string VideoAdapter; // the GL renderer; the line is left out when empty
    int SoundDevices = 0;
};

// Deletes the old log and writes the start-up header.
void WriteSystemInfoLog(const TLogDisplayFacts& facts);

// Pieces of the header, exposed for their tests.
// "#,###": thousands grouped with ",", nothing at all for 0.
std::string FormatThousands(double value);
// "dd mmmm yyyy" with English month names.
std::string FormatLogDate(int day, int month, int year);
