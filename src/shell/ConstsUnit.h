#pragma once
// The game's typed constants that several units share. File names are spelled the way the game writes
// them; the path helpers (platform/Paths.h) turn them into Linux paths.

inline constexpr const char* ProductName = "Kelvaro";
inline constexpr const char* GameVersion = "1.2.31";

// Start-up switches.
inline constexpr const char* SwitchSaveMode = "-savemode";
inline constexpr const char* SwitchCache = "-cache";
inline constexpr const char* SwitchExt = "-ext";
inline constexpr const char* SwitchCheats = "-cht";
inline constexpr const char* SwitchReset = "-reset";

// Below the application-data root.
inline constexpr const char* DataSubFolder = "\\Harlowen\\Morrowlark\\Kelvaro";

inline constexpr const char* MainIniFile = "Data\\Lang\\main.ini";
inline constexpr const char* MainValIniFile = "Data\\Lang\\main_val.ini";
inline constexpr const char* ResourcePackFile = "tdata.asd";
inline constexpr const char* LogFile = "Kelvaro.log";
inline constexpr const char* SoundCacheFile = "\\Data\\Snd.tor";
inline constexpr const char* LevelsFolder = "Data\\Levels\\";
inline constexpr const char* SplashFolder = "\\Data\\Splash\\";
inline constexpr const char* GameIniFile = "game.ini";
inline constexpr const char* LastProfileIniFile = "lprof.ini";
inline constexpr const char* TempIniFile = "temp.ini";

// The value of every ini read that finds no file, section or key.
inline constexpr const char* IniError = "ini error";
