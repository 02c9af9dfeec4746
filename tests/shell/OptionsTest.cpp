/*
 * Exercises the game's options: choosing a default screen mode from the desktop size, resetting,
 * loading, repairing and saving game.ini, and the start-up switches that edit it. Most tests write
 * an ini file by hand, call the loader, then look at the global GameOptions record and at the file
 * left on disk. State runs through globals (GameOptions, the desktop and screen sizes, the ini
 * cache), so a test that rewrites a file and loads again clears the ini cache in between. The last
 * profile's name lives in a second file, lprof.ini, beside game.ini.
 */
#include "ShellFixture.h"

#include "shell/ConstsUnit.h"

namespace {

class OptionsTest : public ShellFixture {
protected:
    // Sets the desktop and the current screen size together, so the mode choice sees a screen that
    // has not been switched yet.
    void Desktop(int w, int h, int bits = 32) {
        DesktopWidth = ScreenWidth = w;
        DesktopHeight = ScreenHeight = h;
        DesktopBitsPerPixel = bits;
    }
    // Replaces game.ini as a whole, in UTF-16 LE. The [TEST] section appears only when test keys
    // are given. The write goes past the game's own ini routines, so a cached copy of the earlier
    // text is not refreshed by it.
    void GameIni(const std::string& options, const std::string& test = "") {
        std::string text = "[OPTIONS]\r\n" + options;
        if (!test.empty()) text += "[TEST]\r\n" + test;
        PutText(DataDir() / "game.ini", text, platform::TextEncoding::Utf16Le);
    }
    // A complete, current game.ini with one key replaced.
    static std::string Valid(const std::string& key = "", const std::string& value = "") {
        // Most values differ from the defaults (Music 7 against 5, SoundFx 3 against 10, Tutorial
        // 0 against 1), so a test can tell a loaded file from one replaced by defaults.
        // FullScreen, BitDepth and Brightness are the same as the defaults on a 32-bit desktop and
        // prove nothing by themselves.
        const std::pair<const char*, const char*> keys[] = {
            {"Cache", "1"},        {"SndCache", "1"},   {"Music", "7"},     {"SoundFx", "3"},
            {"FullScreen", "1"},   {"Resolution", "2"}, {"BitDepth", "32"}, {"Quality", "0"},
            {"Brightness", "1"},   {"VSync", "1"},      {"Cursor", "1"},    {"Tutorial", "0"},
            {"Version", "1.2.31"},
        };
        std::string text;
        // A key outside the table, the empty default included, changes nothing and gives the
        // complete file.
        for (const auto& [k, v] : keys)
            text += std::string(k) + "=" + (k == key ? value : std::string(v)) + "\r\n";
        return text;
    }
    std::string Game() const { return ReadText(DataDir() / "game.ini"); }
};

TEST_F(OptionsTest, DefaultModeFollowsTheDesktop) {
    struct Case {
        int w, h, bits;
        int mode, kind, depth;
    };
    // The mode depends on shape as well as size: 1280x1024 gives mode 3, while 1280x960 gives 2.
    // The wide desktops give mode 4 with fit kind 1, and the portrait one gives mode 4 with kind
    // 2, which a square 1024x1024 also gets. 1400x1050 is 4:3 but falls to mode 1. A 24-bit
    // desktop yields a depth of 16, not 24.
    const Case cases[] = {
        {1280, 1024, 32, 3, 0, 32}, {1600, 1200, 32, 3, 0, 32}, {1920, 1440, 32, 3, 0, 32},
        {1280, 960, 32, 2, 0, 32},  {1024, 768, 32, 2, 0, 32},  {1152, 864, 32, 2, 0, 32},
        {800, 600, 16, 1, 0, 16},   {1920, 1080, 32, 4, 1, 32}, {2560, 1600, 32, 4, 1, 32},
        {1080, 1920, 32, 4, 2, 32}, {1400, 1050, 32, 1, 0, 32}, {1024, 1024, 24, 4, 2, 16},
    };
    for (const auto& c : cases) {
        Desktop(c.w, c.h, c.bits);
        // Both start away from their defaults, so the checks below show that they are overwritten
        // and not merely left alone.
        GameOptions.FullScreen = 0;
        GameOptions.Brightness = 3;
        CreateDefaultGameOptions();
        EXPECT_EQ(GameOptions.Resolution, c.mode) << c.w << "x" << c.h;
        EXPECT_EQ(DesktopFitKind, c.kind) << c.w << "x" << c.h;
        EXPECT_EQ(GameOptions.BitDepth, c.depth) << c.w << "x" << c.h;
        EXPECT_EQ(GameOptions.FullScreen, 1);
        EXPECT_EQ(GameOptions.Quality, 1);
        EXPECT_EQ(GameOptions.Brightness, 1.0);
    }
}

TEST_F(OptionsTest, ResetWritesTheDefaults) {
    Desktop(1920, 1080);
    // Both values must be gone afterwards: the expected text has no [TEST] section although
    // PreCache was on, and lprof.ini ends up with an empty name.
    GameOptions.LastProfile = "2014_03_02_09_05_07.ini";
    GameOptions.PreCache = 1;
    ASSERT_TRUE(ResetGameOptions());
    EXPECT_EQ(
        Game(),
        "[OPTIONS]\r\nCache=0\r\nSndCache=0\r\nMusic=5\r\nSoundFx=10\r\nFullScreen=1\r\nResolution=4\r\n"
        "BitDepth=32\r\nQuality=1\r\nBrightness=1\r\nVSync=0\r\nCursor=0\r\nTutorial=1\r\n"
        "Version=1.2.31\r\n");
    EXPECT_EQ(ReadText(DataDir() / "lprof.ini"), "[PROFILE]\r\nLastProfile=\r\n");
    EXPECT_EQ(GameOptions.LastProfile, "");
    // The reset leaves no ini file cached, so a later read cannot return text from before it.
    EXPECT_EQ(IniCacheFileName, "");
}

TEST_F(OptionsTest, GameIniWithoutMusicIsReplacedByDefaults) {
    Desktop(1920, 1080);
    // Music is the key that decides whether the file counts at all. When it is not a number the
    // whole file is dropped, so the valid SoundFx=3 and Tutorial=0 also give way to 10 and 1, and
    // the remembered profile is cleared too.
    GameIni(Valid("Music", "loud"));
    PutText(DataDir() / "lprof.ini", "[PROFILE]\r\nLastProfile=2014_03_02_09_05_07.ini\r\n");
    LoadGameOptions();
    EXPECT_EQ(GameOptions.Music, 5);
    EXPECT_EQ(GameOptions.SoundFx, 10);
    EXPECT_EQ(GameOptions.Tutorial, 1);
    EXPECT_EQ(GameOptions.Resolution, 4);
    EXPECT_EQ(GameOptions.LastProfile, "");
    EXPECT_EQ(ReadIniString(DataFile("lprof.ini"), "PROFILE", "LastProfile"), "");
    EXPECT_EQ(ReadIniString(DataFile("game.ini"), "OPTIONS", "Music"), "5");
}

TEST_F(OptionsTest, MissingGameIniIsCreated) {
    Desktop(1920, 1080);
    // The folder goes as well as the file, so the load has to create both.
    std::filesystem::remove_all(DataDir());
    LoadGameOptions();
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "game.ini"));
    EXPECT_EQ(GameOptions.Version, "1.2.31");
    EXPECT_EQ(GameOptions.Music, 5);
}

TEST_F(OptionsTest, OtherVersionWipesTheCachesOnly) {
    // A version other than the game's own, here 1.2.30 against 1.2.31, marks the cached data as
    // stale.
    GameIni(Valid("Version", "1.2.30"));
    PutText(DataDir() / "Data" / "Snd.tor", "cache");
    PutText(DataDir() / "Data" / "Splash" / "a.dan", "cache");
    LoadGameOptions();
    EXPECT_EQ(GameOptions.Cache, 0);
    EXPECT_EQ(GameOptions.SndCache, 0);
    EXPECT_EQ(GameOptions.Version, "1.2.31");
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "Data"));
    // 7 and 1 come from the file; a full reset would have given 5 and 0. A version change
    // therefore keeps the user's settings.
    EXPECT_EQ(GameOptions.Music, 7);
    EXPECT_EQ(GameOptions.Cursor, 1);
    const std::string game = Game();
    EXPECT_NE(game.find("Cache=0\r\n"), std::string::npos);
    EXPECT_NE(game.find("SndCache=0\r\n"), std::string::npos);
    EXPECT_NE(game.find("Version=1.2.31\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "game.ini"));
}

TEST_F(OptionsTest, EachKeyFailsOnItsOwn) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void(TGameOptions&)> before;
        std::function<void(const TGameOptions&)> check;
    };
    // A bad value ends in one of three ways. FullScreen=2 and BitDepth=24 keep what the record
    // held before the load, while a non-number such as FullScreen=x takes the default. SoundFx is
    // clamped instead, 99 to 10 and -3 to 0. Brightness needs a decimal comma: "1,5" is 1.5, but
    // "1.5" falls back to 1.0.
    const std::vector<Case> cases = {
        {"FullScreen", "2", [](TGameOptions& o) { o.FullScreen = 0; },
         [](const TGameOptions& o) { EXPECT_EQ(o.FullScreen, 0); }},
        {"FullScreen", "x", [](TGameOptions& o) { o.FullScreen = 0; },
         [](const TGameOptions& o) { EXPECT_EQ(o.FullScreen, 1); }},
        {"Quality", "7", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Quality, 1); }},
        {"Quality", "0", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Quality, 0); }},
        {"BitDepth", "24", [](TGameOptions& o) { o.BitDepth = 16; },
         [](const TGameOptions& o) { EXPECT_EQ(o.BitDepth, 16); }},
        {"BitDepth", "24", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.BitDepth, 32); }},
        {"BitDepth", "16", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.BitDepth, 16); }},
        {"Brightness", "1,5", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Brightness, 1.5); }},
        {"Brightness", "1.5", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Brightness, 1.0); }},
        {"Cache", "1.0", [](TGameOptions& o) { o.Cache = 1; },
         [](const TGameOptions& o) { EXPECT_EQ(o.Cache, 0); }},
        {"Tutorial", "-1", [](TGameOptions& o) { o.Tutorial = 0; },
         [](const TGameOptions& o) { EXPECT_EQ(o.Tutorial, 0); }},
        {"SoundFx", "99", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.SoundFx, 10); }},
        {"SoundFx", "-3", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.SoundFx, 0); }},
        {"Resolution", "7", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Resolution, 2); }},
        {"Resolution", "300", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Resolution, 2); }},
        {"Resolution", "", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Resolution, 2); }},
        {"Resolution", "1", nullptr, [](const TGameOptions& o) { EXPECT_EQ(o.Resolution, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A fresh record stops one case's values from leaking into the next. That also wipes
        // DataFolder, which has to be put back or the load would have no folder to read from.
        GameOptions = TGameOptions{};
        GameOptions.DataFolder = DataDir().string();
        // Runs before the load, because some cases check that the earlier value survives a bad
        // key.
        if (c.before) c.before(GameOptions);
        GameIni(Valid(c.key, c.value));
        // Without this the load could answer from the previous case's file, since GameIni writes
        // behind the cache.
        ClearIniCache();
        LoadGameOptions();
        c.check(GameOptions);
        // The other keys still load.
        EXPECT_EQ(GameOptions.Music, 7);
        EXPECT_EQ(GameOptions.VSync, 1);
    }
}

TEST_F(OptionsTest, ScreenModeThatCannotBeShownIsChosenAgain) {
    // Windowed 1280x1024 on a 1280x1024 screen: the window must be smaller in both directions.
    Desktop(1280, 1024);
    // Valid replaces a single key, so the second one is patched in the text. 12 is the length of
    // "Resolution=2".
    GameIni([] {
        std::string t = Valid("FullScreen", "0");
        return t.replace(t.find("Resolution=2"), 12, "Resolution=3");
    }());
    LoadGameOptions();
    // The window would be as large as the screen, so the load goes back to full screen and picks
    // the desktop's default, which is mode 3 for 1280x1024.
    EXPECT_EQ(GameOptions.FullScreen, 1);
    EXPECT_EQ(GameOptions.Resolution, 3);

    // Full screen on a portrait desktop.
    Desktop(1080, 1920);
    // The file asks for mode 2 in full screen, which a 1080x1920 desktop cannot show; the load
    // picks mode 4 with the portrait fit.
    GameIni(Valid());
    ClearIniCache();
    LoadGameOptions();
    EXPECT_EQ(GameOptions.Resolution, 4);
    EXPECT_EQ(DesktopFitKind, 2);

    // The portrait test mode is left alone.
    Desktop(1920, 1080);
    GameIni(Valid("Resolution", "5"));
    ClearIniCache();
    LoadGameOptions();
    EXPECT_EQ(GameOptions.Resolution, 5);
}

TEST_F(OptionsTest, SaveLoadRoundTrip) {
    Desktop(1920, 1080);
    // A reference to the global record, so assigning to o further down wipes GameOptions itself.
    TGameOptions& o = GameOptions;
    o.PreCache = 1;
    o.Fps = 1;
    o.Cache = 1;
    o.SndCache = 1;
    o.LastProfile = "2014_03_02_09_05_07.ini";
    o.Music = 3;
    o.SoundFx = 8;
    // Mode 2 in a window fits a 1920x1080 desktop, so the load has no reason to choose another
    // mode and the values can come back unchanged.
    o.Resolution = 2;
    o.FullScreen = 0;
    o.BitDepth = 16;
    o.Quality = 0;
    // 1.25 is exact in binary, so the value read back from "1,25" can be compared for equality.
    o.Brightness = 1.25;
    o.VSync = 1;
    o.Cursor = 1;
    o.Tutorial = 0;
    o.Version = "1.2.31";
    ASSERT_TRUE(SaveGameOptions());
    // A copy, taken before the record is wiped, to compare the loaded one with.
    const TGameOptions saved = o;
    o = TGameOptions{};
    o.DataFolder = DataDir().string();
    LoadGameOptions();
    EXPECT_EQ(o.PreCache, saved.PreCache);
    EXPECT_EQ(o.Fps, saved.Fps);
    EXPECT_EQ(o.Cache, saved.Cache);
    EXPECT_EQ(o.SndCache, saved.SndCache);
    EXPECT_EQ(o.LastProfile, saved.LastProfile);
    EXPECT_EQ(o.Music, saved.Music);
    EXPECT_EQ(o.SoundFx, saved.SoundFx);
    EXPECT_EQ(o.Resolution, saved.Resolution);
    EXPECT_EQ(o.FullScreen, saved.FullScreen);
    EXPECT_EQ(o.BitDepth, saved.BitDepth);
    EXPECT_EQ(o.Quality, saved.Quality);
    EXPECT_EQ(o.Brightness, saved.Brightness);
    EXPECT_EQ(o.VSync, saved.VSync);
    EXPECT_EQ(o.Cursor, saved.Cursor);
    EXPECT_EQ(o.Tutorial, saved.Tutorial);
    EXPECT_EQ(o.Version, saved.Version);
    EXPECT_NE(Game().find("[TEST]\r\nPreCache=1\r\nFps=1\r\n"), std::string::npos);
    EXPECT_NE(Game().find("Brightness=1,25\r\n"), std::string::npos);

    // The test keys are written only while they are on; a flag that is neither 0 nor 1 is not written.
    std::filesystem::remove(DataDir() / "game.ini");
    // The first save left [TEST] and VSync in the file. It is removed beforehand so that what is
    // found below can only come from the second save.
    o.PreCache = 0;
    o.Fps = 0;
    o.VSync = 5;
    ASSERT_TRUE(SaveGameOptions());
    EXPECT_EQ(Game().find("[TEST]"), std::string::npos);
    EXPECT_EQ(Game().find("VSync"), std::string::npos);
}

TEST_F(OptionsTest, LastProfileMustBeABareFileName) {
    GameIni(Valid());
    // Parent folders with either kind of slash, an absolute path and a bare ".." are all turned
    // into an empty name, so the value cannot lead out of the profile folder.
    for (const char* bad : {"..\\..\\x.ini", "../x.ini", "/etc/passwd", ".."}) {
        PutText(DataDir() / "lprof.ini", std::string("[PROFILE]\r\nLastProfile=") + bad + "\r\n");
        ClearIniCache();
        LoadGameOptions();
        EXPECT_EQ(GameOptions.LastProfile, "") << bad;
    }
    PutText(DataDir() / "lprof.ini", "[PROFILE]\r\nLastProfile=2014_03_02_09_05_07.ini\r\n");
    ClearIniCache();
    LoadGameOptions();
    EXPECT_EQ(GameOptions.LastProfile, "2014_03_02_09_05_07.ini");
}

TEST_F(OptionsTest, StartUpSwitchesWriteGameIni) {
    Desktop(1920, 1080);
    struct Case {
        std::vector<const char*> argv;
        const char* fullScreen;
        const char* resolution;
        const char* version;
    };
    // A switch takes effect only as the first argument: "-savemode" after "-cht" and "-cache"
    // after "-ext" change nothing. "-cache" sets Version to 0, which the next load treats as
    // another version and so wipes the caches.
    const Case cases[] = {
        {{"kelvaro", "-savemode"}, "0", "1", "1.2.31"},
        {{"kelvaro", "-cht", "-savemode"}, "1", "2", "1.2.31"},
        {{"kelvaro", "-cache"}, "1", "2", "0"},
        {{"kelvaro", "-ext", "-cache"}, "1", "2", "1.2.31"},
        {{"kelvaro"}, "1", "2", "1.2.31"},
    };
    for (const auto& c : cases) {
        // The file is restored on each round because the switches edit it in place.
        GameIni(Valid());
        ApplyCommandLineOptionSwitches(static_cast<int>(c.argv.size()), c.argv.data());
        const std::string file = DataFile("game.ini");
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv.back() : "none");
        EXPECT_EQ(ReadIniString(file, "OPTIONS", "FullScreen"), c.fullScreen);
        EXPECT_EQ(ReadIniString(file, "OPTIONS", "Resolution"), c.resolution);
        EXPECT_EQ(ReadIniString(file, "OPTIONS", "Version"), c.version);
        ClearIniCache();
    }
    // "-savemode" leaves the game in an 800x600 window.
    GameIni(Valid());
    const char* argv[] = {"kelvaro", "-savemode"};
    ApplyCommandLineOptionSwitches(2, argv);
    // The switches only touch the file; the record follows when it is loaded. An 800x600 window
    // fits this desktop, so the load keeps it.
    LoadGameOptions();
    EXPECT_EQ(GameOptions.FullScreen, 0);
    EXPECT_EQ(GameOptions.Resolution, 1);
}

TEST_F(OptionsTest, NoDataFolderWritesNothing) {
    // With an empty DataFolder the save fails, and neither the switches nor the load may create
    // files, although a load would otherwise write a missing game.ini. Both folders of the fixture
    // must stay empty.
    GameOptions.DataFolder.clear();
    EXPECT_FALSE(SaveGameOptions());
    const char* argv[] = {"kelvaro", "-savemode"};
    ApplyCommandLineOptionSwitches(2, argv);
    LoadGameOptions();
    EXPECT_TRUE(std::filesystem::is_empty(GameDir()));
    EXPECT_TRUE(std::filesystem::is_empty(DataDir()));
}

} // namespace
