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

// The five fonts (image names), their spacing and space width.
inline constexpr const char* FontMain = "/sp_24_main_01.font_u";
inline constexpr const char* FontSimple = "/sp_20_simple_01.font_u";
inline constexpr const char* FontToon = "/sp_24_toon_01.font_u";
inline constexpr const char* FontBevel = "/sp_20_bevel_01.font_u";
inline constexpr const char* FontNumbers = "/Numbers1.font_u";
struct TGameFontSpec {
    const char* Name;
    float Spacing;
    float SpaceWidth;
};
inline constexpr TGameFontSpec GameFonts[5] = {{FontMain, 0, 9.0f},
                                               {FontSimple, 0, 10.0f},
                                               {FontToon, -3, 12.0f},
                                               {FontBevel, 0, 5.0f},
                                               {FontNumbers, 0, 5.0f}};
// The archive that holds the font descriptors.
inline constexpr const char* FontDescriptorArchive = "Data\\Graphic\\main.dan";
