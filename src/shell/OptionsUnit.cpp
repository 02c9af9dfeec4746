/*
 * Keeps the shared GameOptions record in step with game.ini, and with lprof.ini for the last
 * profile's name. The order at start matters: DataFolder comes first because both file names are
 * built from it, then the command-line switches change the file, then LoadGameOptions reads it.
 * Loading writes a default file when the present one is unusable, wipes the caches when the
 * version differs, and range-checks the volumes, flags and screen mode. Saving rewrites game.ini
 * in one go and then drops the cached ini text, so that later reads see the new values.
 */
#include "shell/OptionsUnit.h"

#include "platform/Paths.h"
#include "shell/ConstsUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/ScreenModesUnit.h"

#include <cstring>
#include <filesystem>

TGameOptions GameOptions;

namespace {

constexpr const char* kOptions = "OPTIONS";
constexpr const char* kTest = "TEST";

std::string ReadOption(const char* section, const char* key) {
    return ReadIniString(GameIniFileName(), section, key);
}

// An integer key: its value, or the default when it does not convert.
int ReadInt(const char* section, const char* key, int fallback) {
    return StrToIntDef(ReadOption(section, key), fallback);
}

// A byte flag takes 0 or 1; any other integer leaves it; a value that does not convert gives the default.
void ReadFlag(const char* section, const char* key, std::uint8_t& field, std::uint8_t fallback) {
    int value;
    if (!TryStrToInt(ReadOption(section, key), value))
        field = fallback;
    else if (value == 0 || value == 1)
        field = static_cast<std::uint8_t>(value);
}

// Pulls a volume to the nearer end of 0 to 10 and logs it: -3 becomes 0 and 14 becomes 10.
int ClampVolume(const char* key, int value) {
    if (value >= 0 && value <= 10) return value;
    WriteLog(std::string("game.ini: ") + key + " " + std::to_string(value) + " out of range", 1);
    return value < 0 ? 0 : 10;
}

// A profile is named by its bare file name inside the profiles folder; anything that could point
// elsewhere is refused.
bool BareFileName(const std::string& name) {
    // An empty name passes, since it stands for having no last profile.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
           name != "..";
}

void DeleteCacheFolder() {
    // Only ever below an absolute data folder.
    if (GameOptions.DataFolder.empty()) return;
    const auto folder = platform::ResolveGamePath(GameOptions.DataFolder + "\\Data\\");
    // A relative path would be taken from the current directory, and remove_all would then delete
    // a folder there.
    if (!folder.is_absolute()) return;
    std::error_code ec;
    // The error_code form does not throw for file system errors, so a cache that cannot be deleted
    // is only logged and the start goes on.
    std::filesystem::remove_all(folder, ec); // does not follow links
    if (ec) WriteLog("Unable to delete " + folder.string() + ": " + ec.message(), 1);
}

} // namespace

// Without a data folder there are no option files: an empty name reads as missing and cannot be
// written (rather than landing at the file system's root).
std::string GameIniFileName() {
    return GameOptions.DataFolder.empty() ? std::string() : GameOptions.DataFolder + "\\" + GameIniFile;
}
std::string LastProfileIniFileName() {
    return GameOptions.DataFolder.empty() ? std::string()
                                          : GameOptions.DataFolder + "\\" + LastProfileIniFile;
}

// Music serves as the probe for the whole file: if it does not read as an integer, LoadGameOptions
// rewrites game.ini with defaults. ResetGameOptions always sets Music, so a file it has written
// passes.
bool GameIniUsable() {
    int value;
    return TryStrToInt(ReadOption(kOptions, "Music"), value);
}

// Chooses only the screen settings and stores nothing on disk. LoadGameOptions relies on this when
// it calls it halfway through loading: volumes, caches and the last profile stay as they were.
void CreateDefaultGameOptions() {
    // Cleared first because only the fallback for unlisted desktop sizes sets it again.
    DesktopFitKind = 0;
    WriteLog("Creating game.ini...", 1);
    if (!GameOptions.DataFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(platform::ResolveGamePath(GameOptions.DataFolder), ec);
    }
    const int w = DesktopWidth, h = DesktopHeight;
    auto is = [&](int dw, int dh) { return w == dw && h == dh; };
    // A desktop of a listed size gets a fixed mode: 1600x1200 gives 3, 1024x768 gives 2, 800x600
    // gives 1. Another size, such as 1920x1080, is left to GetResolutionMode, whose kinds 1 and 2
    // select mode 4 and are kept in DesktopFitKind.
    if (is(1280, 1024) || is(1600, 1200) || is(1920, 1440)) {
        GameOptions.Resolution = 3;
    } else if (is(1280, 960) || is(1024, 768) || is(1152, 864)) {
        GameOptions.Resolution = 2;
    } else if (is(800, 600)) {
        GameOptions.Resolution = 1;
    } else {
        const int kind = GetResolutionMode();
        if (kind == 1 || kind == 2) {
            DesktopFitKind = static_cast<std::uint8_t>(kind);
            GameOptions.Resolution = 4;
        } else {
            GameOptions.Resolution = 1;
        }
    }
    GameOptions.FullScreen = 1;
    // Any desktop depth other than 32 gives 16, so a 24-bit desktop gets 16 too.
    GameOptions.BitDepth = DesktopBitsPerPixel == 32 ? 32 : 16;
    GameOptions.Quality = 1;
    GameOptions.Brightness = 1.0;
}

bool SaveGameOptions() {
    WriteLog("Saving game.ini...", 1);
    // A failure here is remembered in ok but does not stop game.ini from being written.
    bool ok = WriteIniString(LastProfileIniFileName(), "PROFILE", "LastProfile", GameOptions.LastProfile);

    // All keys in one rewrite of the file, in the order they have always been written.
    const auto path = GameFilePath(GameIniFileName());
    TIniDocument document;
    std::error_code ec;
    // A missing file is fine and starts from an empty document. A file that exists but cannot be
    // read sets loaded to false and is then not overwritten, so its other keys are not lost.
    bool loaded = !std::filesystem::exists(path, ec) || LoadIniDocument(path, document);
    auto put = [&](const char* section, const char* key, const std::string& value) {
        SetIniValue(document.lines, section, key, CleanIniValue(value));
    };
    // A flag holding anything but 0 or 1 is not written, and the file keeps its earlier value.
    auto putFlag = [&](const char* key, std::uint8_t value) {
        if (value == 0 || value == 1) put(kOptions, key, std::to_string(value));
    };
    const TGameOptions& o = GameOptions;
    putFlag("Cache", o.Cache);
    putFlag("SndCache", o.SndCache);
    put(kOptions, "Music", IntToStr(o.Music));
    put(kOptions, "SoundFx", IntToStr(o.SoundFx));
    putFlag("FullScreen", o.FullScreen);
    put(kOptions, "Resolution", IntToStr(o.Resolution));
    put(kOptions, "BitDepth", IntToStr(o.BitDepth));
    put(kOptions, "Quality", IntToStr(o.Quality));
    put(kOptions, "Brightness", FloatToStr(o.Brightness));
    putFlag("VSync", o.VSync);
    // The test keys are written only when they are on; a 0 adds no line and leaves an existing one
    // alone.
    if (o.PreCache == 1) put(kTest, "PreCache", "1");
    if (o.Fps == 1) put(kTest, "Fps", "1");
    putFlag("Cursor", o.Cursor);
    putFlag("Tutorial", o.Tutorial);
    put(kOptions, "Version", o.Version);
    if (!loaded || !SaveIniDocument(path, document)) {
        WriteLog("Unable to write to " + GameIniFileName(), 1);
        ok = false;
    }
    ClearIniCache();
    return ok;
}

// Resets the record and stores it in both files, so the last profile's name is emptied in
// lprof.ini as well. DataFolder and the profile list are left alone, and the save needs
// DataFolder.
bool ResetGameOptions() {
    CreateDefaultGameOptions();
    TGameOptions& o = GameOptions;
    o.LastProfile.clear();
    o.Cache = 0;
    o.SndCache = 0;
    o.Music = 5;
    o.SoundFx = 10;
    o.VSync = 0;
    o.Fps = 0;
    o.PreCache = 0;
    o.Cursor = 0;
    o.Tutorial = 1;
    o.Version = GameVersion;
    const bool ok = SaveGameOptions();
    ClearIniCache();
    return ok;
}

void LoadGameOptions() {
    TGameOptions& o = GameOptions;
    DesktopFitKind = 0;
    if (GameIniUsable()) {
        WriteLog("Loading game.ini...", 1);
        std::string version = ReadOption(kOptions, "Version");
        // A missing version counts as "0", the same value the -cache switch writes to make the
        // comparison below fail.
        if (version == IniError) version = "0";
        if (version != GameVersion) {
            // Another version wrote the caches: wipe them so that this start rebuilds them.
            o.Version = GameVersion;
            o.Cache = 0;
            o.SndCache = 0;
            // The zeros must reach the file too, because both flags are read back from it further
            // down and would otherwise return to their old values.
            WriteIniString(GameIniFileName(), kOptions, "Cache", "0");
            WriteIniString(GameIniFileName(), kOptions, "SndCache", "0");
            WriteIniString(GameIniFileName(), kOptions, "Version", GameVersion);
            ClearIniCache();
            DeleteCacheFolder();
        }
    } else {
        ResetGameOptions();
    }

    o.Version = ReadOption(kOptions, "Version");
    if (o.Version == IniError) o.Version = "0";

    o.LastProfile = ReadIniString(LastProfileIniFileName(), "PROFILE", "LastProfile");
    if (o.LastProfile == IniError) o.LastProfile.clear();
    if (!BareFileName(o.LastProfile)) {
        WriteLog("lprof.ini: LastProfile is not a file name, ignored", 1);
        o.LastProfile.clear();
    }

    ReadFlag(kOptions, "Cache", o.Cache, 0);
    ReadFlag(kOptions, "SndCache", o.SndCache, 0);
    // A volume that is not a number becomes 0 without a log line; a number out of range is clamped
    // and logged.
    o.Music = ClampVolume("Music", ReadInt(kOptions, "Music", 0));
    o.SoundFx = ClampVolume("SoundFx", ReadInt(kOptions, "SoundFx", 0));
    ReadFlag(kOptions, "FullScreen", o.FullScreen, 1);
    {
        // A mode that does not exist would index the mode tables: it reads as the default mode.
        const int mode = ReadInt(kOptions, "Resolution", 2);
        if (mode < 1 || mode > ScreenModeCount) {
            WriteLog("game.ini: Resolution " + std::to_string(mode) + " does not exist", 1);
            o.Resolution = 2;
        } else {
            o.Resolution = static_cast<std::uint8_t>(mode);
        }
    }
    {
        // The depth is compared as an int before the cast, since 272 stored in a byte would pass
        // for 16.
        int depth;
        if (!TryStrToInt(ReadOption(kOptions, "BitDepth"), depth))
            o.BitDepth = 32;
        else if (depth == 16 || depth == 32)
            o.BitDepth = static_cast<std::uint8_t>(depth);
        // Another depth leaves the field; a field that never held one gets 32.
        if (o.BitDepth != 16 && o.BitDepth != 32) o.BitDepth = 32;
    }
    ReadFlag(kOptions, "VSync", o.VSync, 0);
    {
        // Set beforehand, so a missing, unreadable or out-of-range quality ends up as 1.
        o.Quality = 1;
        int quality;
        if (TryStrToInt(ReadOption(kOptions, "Quality"), quality) && (quality == 0 || quality == 1))
            o.Quality = quality;
    }

    // Mode 5 skips both screen checks. In the others, a window larger than the desktop brings back
    // the defaults, which turn FullScreen on, so the portrait check below then applies as well.
    // The new values stay in memory until the next save.
    if (o.Resolution != 5) {
        if (!o.FullScreen && !ResolutionFitsDesktop()) {
            WriteLog("Current resolution out of screen range! Reinitializing..", 1);
            CreateDefaultGameOptions();
        }
        if (o.FullScreen && GetResolutionMode() == 2) {
            WriteLog("Portrait orientation. Reseting screen options", 1);
            CreateDefaultGameOptions();
        }
    }

    ReadFlag(kTest, "PreCache", o.PreCache, 0);
    ReadFlag(kTest, "Fps", o.Fps, 0);
    ReadFlag(kOptions, "Cursor", o.Cursor, 0);
    ReadFlag(kOptions, "Tutorial", o.Tutorial, 1);
    // Read after the screen checks, so the stored brightness replaces the 1.0 that
    // CreateDefaultGameOptions may have set.
    o.Brightness = StrToFloatDef(ReadOption(kOptions, "Brightness"), 1.0);
}

// Changes the file and not GameOptions, so it has an effect only if it runs before LoadGameOptions
// and after DataFolder is set.
void ApplyCommandLineOptionSwitches(int argc, const char* const* argv) {
    if (argc < 2 || !argv || !argv[1]) return;
    if (std::strcmp(argv[1], SwitchSaveMode) == 0) {
        WriteIniString(GameIniFileName(), kOptions, "FullScreen", "0");
        WriteIniString(GameIniFileName(), kOptions, "Resolution", "1");
    } else if (std::strcmp(argv[1], SwitchCache) == 0) {
        WriteIniString(GameIniFileName(), kOptions, "Version", "0");
    }
}
