#pragma once
// The player's settings, the caches' state, the data folder and the profiles: "game.ini" and
// "lprof.ini" in the application-data folder.
#include <cstdint>
#include <string>
#include <vector>

struct TProfileCaption {
    std::string Name;     // the player's name as shown
    std::string FileName; // the profile's file name without folder ("2014_03_02_09_05_07.ini")
};
using TProfilesList = std::vector<TProfileCaption>;

struct TGameOptions {
    std::uint8_t PreCache = 0; // [TEST]
    std::uint8_t Fps = 0;      // [TEST]
    std::uint8_t Cache = 0;
    std::uint8_t SndCache = 0;
    std::string DataFolder; // not stored; set at start
    TProfilesList Profiles; // not stored
    std::string LastProfile;
    std::uint8_t SoundOff = 0; // not stored
    std::int32_t Music = 0;
    std::int32_t SoundFx = 0;
    std::uint8_t Resolution = 0;
    std::uint8_t FullScreen = 0;
    std::uint8_t BitDepth = 0;
    std::int32_t Quality = 0;
    double Brightness = 0.0;
    std::uint8_t VSync = 0;
    std::uint8_t Cursor = 0;
    std::uint8_t Tutorial = 0;
    std::string Version;
};

extern TGameOptions GameOptions;

// The two files' names: GameOptions.DataFolder + "\game.ini" and + "\lprof.ini".
std::string GameIniFileName();
std::string LastProfileIniFileName();

void LoadGameOptions();
// False when a file could not be written (logged).
bool SaveGameOptions();
bool ResetGameOptions();
void CreateDefaultGameOptions();
bool GameIniUsable();

// The start-up switches that write into "game.ini" before the options are read; each only as the first
// argument: "-savemode" (FullScreen 0, Resolution 1) and "-cache" (Version 0). argv[0] is the program.
void ApplyCommandLineOptionSwitches(int argc, const char* const* argv);
