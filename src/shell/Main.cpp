/*
 * Builds the main form and drives the game from first start to shutdown. The constructor only
 * wires timers, archive names and device callbacks; FormCreate then sets up the data folder,
 * resource pack, window, log, sound, options and device, in that order. DeviceInitialize arms
 * Timer1, whose second tick starts the frame timer and the splash scene, and LoadAndStartGame
 * builds the engines and sprites and asks for the first menu scene. Run repeats events, window
 * timers and one idle call until a close is asked for. Pausing, focus and screen size changes
 * share GamePaused, maximized_ and the Device settings.
 */
#include "shell/Main.h"

#include "engine/AsphyreDevices.h"
#include "engine/AsphyreImages.h"
#include "engine/AsphyreSprite.h"
#include "mahjong/BonusesMJUnit.h"
#include "mahjong/HintsUnit.h"
#include "mahjong/InGameMenuUnit.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "mahjong/RemovedTilesUnit.h"
#include "mahjong/TutorialUnit.h"
#include "menus/FreeGameUnit.h"
#include "menus/FreeGame_InGameMenuUnit.h"
#include "menus/MM_Options_Unit.h"
#include "menus/MainMenuUnit.h"
#include "menus/SplashScreenUnit.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Gpu.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/EffectsUnit.h"
#include "shell/IniUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/LogUnit.h"
#include "shell/MessagesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/SoundAndMusicUnit.h"
#include "shell/TextsUnit.h"
#include "shell/XParticles.h"
#include "town/AwardsUnit.h"
#include "town/BuildingScreenUnit.h"

#include <SDL2/SDL.h>

TMainForm* MainForm = nullptr;

// Becomes true on the second tick of Timer1. Before that, stateTimerTimer does not resume a
// full-screen game and AppRestore returns at once.
bool StartupDone = false;
bool GamePaused = false;
bool DeviceInitOk = false;
bool CheatKeysEnabled = false;
bool LocalizationMode = false;

namespace {

// An index past the end counts as no match, so callers may ask for arguments 1 and 2 without
// checking how many were given.
bool ArgumentIs(const std::vector<std::string>& args, std::size_t index, const char* value) {
    return index < args.size() && args[index] == value;
}

// The list is gathered anew on each call because engines are deleted and recreated during a run.
// Engines that do not exist at the moment are null and are left out.
std::vector<TSpriteEngine*> AllSpriteEngines() {
    std::vector<TSpriteEngine*> engines;
    for (TSpriteEngine* engine : {MainSpriteEngine, ThemeSpriteEngine, OverlaySpriteEngine,
                                  LoadingSpriteEngine, SplashSpriteEngine, MusicSpriteEngine})
        if (engine) engines.push_back(engine);
    return engines;
}

} // namespace

// A plain message box; with no display (the test harness) it only goes to the log.
void ShowPlainMessage(const std::string& text) {
    WriteLog(text, 0);
    // Before video starts there is no current driver: the setting SDL will use tells.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    // These two SDL drivers have no real screen, so a message box could not be seen or answered
    // there. The text has already gone to the log by then.
    const bool headless = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
    if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kelvaro", text.c_str(), nullptr);
}

TMainForm::TMainForm(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    MainForm = this;
    Timer.SetSpeed(105.0);
    Timer.SetMaxFPS(3000);
    // The frame timer stays off until Timer1Timer turns it on. The window timers SecondTimer,
    // stateTimer and Timer_100 are enabled from the start, so their handlers must cope with a game
    // that is not loaded yet.
    Timer.Enabled = false;
    Timer.OnTimer = [this] { TimerTimer(); };
    Timer.OnProcess = [this] { TimerProcess(); };
    Timer.OnIdleStart = [] { HandlePrintScreenKey(); };
    Timer1 = &WindowTimers.Add("Timer1", 1000, false, [this] { Timer1Timer(); });
    SecondTimer = &WindowTimers.Add("SecondTimer", 1000, true, [this] { SecondTimerTimer(); });
    stateTimer = &WindowTimers.Add("stateTimer", 100, true, [this] { stateTimerTimer(); });
    Timer_100 = &WindowTimers.Add("Timer_100", 100, true, [this] { Timer_100Timer(); });
    // Only the file names are assigned here, and loading comes later. An archive added to the form
    // needs a row in this table, or it has no file name when it is loaded.
    const std::pair<platform::Archive*, const char*> archives[] = {
        {&Main_data, "Data\\Graphic\\Main.dan"},
        {&Particles_data, "Data\\Graphic\\Particles.dan"},
        {&Loading_data, "Data\\Graphic\\_Data_Load.dan"},
        {&InterFace_data, "Data\\Graphic\\_Data_IF.dan"},
        {&BuildingScreen_data, "Data\\Graphic\\_Data_IF_bs.dan"},
        {&Map1_data, "Data\\Graphic\\_Data_Map1.dan"},
        {&Map2_data, "Data\\Graphic\\_Data_Map2.dan"},
        {&Map3_data, "Data\\Graphic\\_Data_Map3.dan"},
        {&MainMenu_data, "Data\\Graphic\\_Data_MM.dan"},
        {&Objects_data, "Data\\Graphic\\_Data.dan"},
        {&Tutorial_data, "Data\\Graphic\\_Tutorial.dan"},
        {&FreeGame_data, "Data\\Graphic\\_FreeGame.dan"},
        {&Levels_data, "Data\\Graphic\\_Levels.dan"},
        {&StoryLine_data, "Data\\Graphic\\_SL.dan"},
        {&MusicASDb, "Data\\Sound\\MusicData.dan"},
        {&SoundFxASDb, "Data\\Sound\\SoundData.dan"},
        {&Levels_data_1, "Data\\Graphic\\_Levels_1.dan"},
        {&Levels_data_2, "Data\\Graphic\\_Levels_2.dan"},
        {&Levels_data_3, "Data\\Graphic\\_Levels_3.dan"},
        {&Levels_data_4, "Data\\Graphic\\_Levels_4.dan"},
        {&Levels_data_5, "Data\\Graphic\\_Levels_5.dan"},
        {&Levels_data_6, "Data\\Graphic\\_Levels_6.dan"},
        {&StoryLine_data_0, "Data\\Graphic\\_SL_0.dan"},
        {&StoryLine_data_1, "Data\\Graphic\\_SL_1.dan"},
        {&StoryLine_data_2, "Data\\Graphic\\_SL_2.dan"},
        {&StoryLine_data_3, "Data\\Graphic\\_SL_3.dan"},
        {&StoryLine_data_4, "Data\\Graphic\\_SL_4.dan"},
        {&StoryLine_data_5, "Data\\Graphic\\_SL_5.dan"},
        {&StoryLine_data_6, "Data\\Graphic\\_SL_6.dan"},
        {&StoryLine_data_7, "Data\\Graphic\\_SL_7.dan"},
    };
    for (const auto& [archive, file] : archives) archive->SetFileName(platform::ResolveGamePath(file));

    // Moves every existing engine to a new horizontal offset. WindowWidth receives the right edge
    // exactly as passed, not the distance from windowLeft; the vertical version below treats
    // WindowHeight the same way.
    ApplyEnginesOffsetX = [](int worldX, int windowLeft, int windowRight) {
        for (TSpriteEngine* engine : AllSpriteEngines()) {
            engine->WorldX = static_cast<float>(worldX);
            engine->WindowLeft = windowLeft;
            engine->WindowWidth = windowRight;
        }
    };
    ApplyEnginesOffsetY = [](int worldY, int windowTop, int windowBottom) {
        for (TSpriteEngine* engine : AllSpriteEngines()) {
            engine->WorldY = static_cast<float>(worldY);
            engine->WindowTop = windowTop;
            engine->WindowHeight = windowBottom;
        }
    };
    // The callbacks capture this form, so it must stay at one address for as long as the device
    // can call them. Copying is deleted in the class for the same kind of reason.
    Device.OnInitialize = [this] { return DeviceInitialize(); };
    Device.OnFinalize = [this] { DeviceFinalize(); };
    Device.OnRender = [this] { DeviceRender(); };
    Device.AddNoticeListener([this](int notice) {
        Images.HandleNotice(notice);
        MyCanvas.HandleNotice(notice);
    });
}

// Run has usually destroyed the form already, in which case FormDestroy returns at once. The
// global pointer is cleared only if it still points to this form, so a newer form would keep its
// place.
TMainForm::~TMainForm() {
    FormDestroy();
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
    // Reals are always written and read with a decimal comma by the game's own conversions, whatever
    // the locale says; the random generator is seeded from the high-resolution counter.
    Randomize(static_cast<std::uint32_t>(platform::CurrentClock().Counter()));
    // The hints are set before SDL starts: a double click may be 4 pixels and 500 milliseconds
    // apart. SDL must not minimize a full-screen window by itself on focus loss, because
    // AppDeactivate does that together with the pause.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    MainIniFileName = "Data\\Lang\\main.ini";
    MainValIniFileName = "Data\\Lang\\main_val.ini";
    // The folder has to be known before the first log line, since WriteLogLine does nothing
    // without it.
    if (const auto folder = platform::ApplicationDataFolder()) GameOptions.DataFolder = folder->string();

    OpenResourcePack();
    if (ArgumentIs(arguments_, 1, "-cht") || ArgumentIs(arguments_, 2, "-cht")) CheatKeysEnabled = true;
    // The error code overload does not throw, so a folder that cannot be created does not stop the
    // start.
    std::error_code ec;
    std::filesystem::create_directories(GameOptions.DataFolder, ec);

    LoadTitleAndVersionTexts(MainIniFileName, 0);
    LoadTitleAndVersionTexts(MainValIniFileName, 1);
    // The title comes from the resource pack, which is why the pack is opened before the window.
    // With no title line, for instance when the pack failed to open, the fixed name is used.
    const std::string title =
        text_application_title.Lines.empty() ? "Kelvaro" : text_application_title.Lines[0];
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 || !Window.Create(title, 1024, 768)) {
        WriteLog(std::string("Unable to initialize! Closing... ") + SDL_GetError(), 0);
        // Close only sets a flag. After this return Run makes no pass at all and goes straight to
        // FormDestroy, so a half-finished start is still taken down in the usual order.
        Close();
        return;
    }
    QueryDesktopFacts();

    SDL_InitSubSystem(SDL_INIT_AUDIO); // for the count of sound devices in the log header
    TLogDisplayFacts facts;
    facts.ScreenWidth = ScreenWidth;
    facts.ScreenHeight = ScreenHeight;
    facts.DesktopWidth = DesktopWidth;
    facts.DesktopHeight = DesktopHeight;
    facts.BitDepth = DesktopBitsPerPixel;
    facts.VideoAdapter = platform::gpu::RendererName();
    // SDL may answer -1 when it cannot list the devices; that is logged as 0.
    facts.SoundDevices = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetNumAudioDevices(0) : 0;
    WriteSystemInfoLog(facts);
    // The platform layer's own notices (damaged records, unknown blend codes) go to the game's log.
    platform::SetLogSink([](const std::string& line) { WriteLog(line, 0); });

    Window.StopTextInput(); // the hidden name edit starts empty and inactive

    InitializeSoundDevice();

    // The pointers borrow the text held in arguments_, so they are valid only while that vector is
    // left unchanged.
    std::vector<const char*> argv;
    for (const auto& argument : arguments_) argv.push_back(argument.c_str());
    if (arguments_.size() > 1) {
        ApplyCommandLineOptionSwitches(static_cast<int>(argv.size()), argv.data());
        if (arguments_[1] == "-reset") FlipDisplayDepth();
    }
    LoadGameOptions();

    Device.vsync = GameOptions.VSync != 0;
    ApplyScreenMode();
    // Any other stored value leaves the device's own bit depth in place.
    if (GameOptions.BitDepth == 16 || GameOptions.BitDepth == 32) Device.bitDepth = GameOptions.BitDepth;

    WriteLog("Initializing device...", 0);
    if (!Device.Initialize()) {
        WriteLog("Unable to initialize! Closing...", 0);
        Close();
        return;
    }
    // The window is shown only once the device is ready, so a failed start never brings it up.
    Window.Show();
}

void TMainForm::OpenResourcePack() {
    WriteLog("Unpacking tdata.asd", 0);
    const auto packPath = platform::ResolveGamePath("tdata.asd");
    const bool external = ArgumentIs(arguments_, 1, "-ext") || ArgumentIs(arguments_, 2, "-ext");
    if (external) {
        WriteLog("Loading external main.ini and main_val.ini", 0);
        // Only the files that exist beside the executable replace their entries; the pack is rewritten
        // to a temporary file and renamed, so it never loses its texts.
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> replacements;
        for (const char* name : {"main.ini", "main_val.ini"}) {
            std::vector<std::uint8_t> bytes;
            if (platform::ReadWholeFile(platform::ExecutableFolder() / name, bytes))
                replacements.emplace_back(std::string("Data/Lang/") + name, std::move(bytes));
        }
        // ReplaceEntries runs only if the pack opened and at least one of the two files was read.
        // LocalizationMode follows the combined result.
        const bool ok =
            GameResPak.Open(packPath) && (replacements.empty() || GameResPak.ReplaceEntries(replacements));
        LocalizationMode = ok;
        ShowPlainMessage(ok ? "main.ini and main_val.ini have been loaded"
                            : "error loading main.ini and main_val.ini");
        // If the pack is closed after the steps above, it is opened once more as it stands,
        // because FormCreate reads the title texts from it next.
        if (!GameResPak.IsOpen()) GameResPak.Open(packPath);
        return;
    }
    if (!GameResPak.Open(packPath)) {
        WriteLog("Unable to open the resource pack " + packPath.string(), 0);
        ShowPlainMessage("The game's resource pack " + packPath.string() + " could not be opened.");
    }
}

void TMainForm::FlipDisplayDepth() {
    WriteLog("-reset: the desktop's colour depth is left as it is", 0);
}

void TMainForm::ApplyScreenMode() {
    Device.windowed = GameOptions.FullScreen == 0;
    // The mode number is the table index plus one. Modes 4 and 5 fit the virtual screen to the
    // desktop and get their offsets there; modes up to 3 set both offsets back to 0, which removes
    // what a fitted mode left behind. A resolution that is not found falls back to 1024 by 768.
    const int mode = ScreenModeIndex(GameOptions.Resolution) + 1;
    TResolutionSize size = GetResolutionSize();
    if (!size.Found) size = {1, 1024, 768};
    Device.SetSize(size.Width, size.Height);
    if (mode == 4 || mode == 5) {
        FitVirtualScreen(size.Width, size.Height);
    } else if (mode <= 3) {
        SetEnginesOffsetX(0);
        SetEnginesOffsetY(0);
    }
}

void TMainForm::DisplayChanged() {
    platform::DisplayMode mode;
    if (platform::DesktopDisplayMode(mode)) DesktopSizeChanged(mode.width, mode.height);
}

void TMainForm::DesktopSizeChanged(int width, int height) {
    if (width == DesktopWidth && height == DesktopHeight) return;
    // A square desktop counts as both landscape and portrait, so any change from it to a
    // non-square size is a flip. From 1920x1080, a change to 1080x1920 is stored, while 1280x720
    // is ignored and 1920x1080 stays remembered.
    const bool wasLandscape = DesktopWidth >= DesktopHeight, wasPortrait = DesktopWidth <= DesktopHeight;
    const bool flipped = (wasLandscape && width < height) || (wasPortrait && width > height);
    if (!flipped) return;
    WriteLog("Desktop resolution was changed from " + std::to_string(DesktopWidth) + "x" +
                 std::to_string(DesktopHeight) + " to " + std::to_string(width) + "x" +
                 std::to_string(height) + "!",
             0);
    DesktopWidth = width;
    DesktopHeight = height;
}

bool TMainForm::DeviceInitialize() {
    WriteLog("Loading main res...", 0);
    WriteLog("Loading main_data...", 0);
    const bool mainLoaded = LoadFromArchive(Images, Main_data);
    WriteLog("Loading particles_data...", 0);
    const bool particlesLoaded = LoadFromArchive(Images, Particles_data);
    // Both archives are loaded before the check, so the log shows both attempts even if the first
    // one fails. The flag is set a second time below by the render target's result.
    DeviceInitOk = mainLoaded && particlesLoaded;
    if (!DeviceInitOk) {
        WriteLog("Unable to load main res! Closing...", 0);
        Close();
        return false;
    }
    WriteLog("Generate render target...", 0);
    DeviceInitOk = Textures.Add(1, 1024, 1024);
    if (platform::Image* icon = Images.Find("/WindowIcon")) SetWindowIcon(*icon);
    Window.ShowSystemCursor(false);
    // Starts the countdown to the splash scene; Timer1 was created disabled.
    Timer1->SetEnabled(true);
    return DeviceInitOk;
}

void TMainForm::SetWindowIcon(platform::Image& icon) {
    const auto bgra = icon.PatternPixels(0);
    if (bgra.empty()) return;
    std::vector<std::uint8_t> rgba(bgra.begin(), bgra.end());
    // Swaps the first and third byte of each pixel, turning blue-green-red-alpha into
    // red-green-blue-alpha: 10, 20, 30, 255 becomes 30, 20, 10, 255. The bound i + 3 keeps an
    // incomplete last pixel from being touched.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    Window.SetIcon(rgba.data(), icon.PatternWidth(), icon.PatternHeight());
}

void TMainForm::DeviceFinalize() {
    WriteLog("Finalizing Device...", 0);
    // Frames stop first, so no drawing is started from the timer while the textures, images and
    // engines go away.
    Timer.Enabled = false;
    Textures.Clear();
    Images.Clear();
    // Working through the addresses of the globals lets the loop null each one after deleting it.
    // AllSpriteEngines and later deletes then skip the engine.
    for (TSpriteEngine** engine : {&MainSpriteEngine, &ThemeSpriteEngine, &OverlaySpriteEngine,
                                   &LoadingSpriteEngine, &SplashSpriteEngine, &MusicSpriteEngine}) {
        delete *engine;
        *engine = nullptr;
    }
    Main_data.Close();
    Particles_data.Close();
    InterFace_data.Close();
}

void TMainForm::FormDestroy() {
    // Both Run and the destructor call this, and the teardown must happen once. SDL_Quit comes
    // last because the steps before it may still use SDL.
    if (destroyed_) return;
    destroyed_ = true;
    FreeParticleManagers(); // they draw with the canvas and the images that go with the device
    Device.Finalize();
    CloseSoundDevice();
    Window.Destroy();
    WindowTimers.Clear();
    SDL_Quit();
}

void TMainForm::Timer1Timer() {
    // The first tick is only counted. With a 1000 millisecond interval, the splash scene therefore
    // starts about two seconds after DeviceInitialize enabled the timer.
    if (++timer1Ticks_ < 2) return;
    Timer1->SetEnabled(false);
    StartupDone = true;
    Timer.Enabled = true;
    Timer.ResetReference();
    SplashScene(1);
}

void TMainForm::CreateSpriteEngines() {
    // The loading and splash engines are not touched here. Deleting a null pointer does nothing,
    // so the first call works like a later rebuild.
    for (TSpriteEngine** engine :
         {&MainSpriteEngine, &ThemeSpriteEngine, &OverlaySpriteEngine, &MusicSpriteEngine}) {
        delete *engine;
        *engine = new TSpriteEngine(&MyCanvas, &Images, CurrentXOffset(), CurrentYOffset());
        (*engine)->WorldX = static_cast<float>(CurrentXOffset());
        (*engine)->WorldY = static_cast<float>(CurrentYOffset());
    }
}

void TMainForm::CreateLetterboxBars() {
    for (int i = 0; i < 2; ++i) {
        auto* bar = new TSprite(OverlaySpriteEngine);
        bar->SetImageName("/BlackPixel");
        // Keeps the bars out of DrawEngine's normal pass; DrawLetterboxBars draws them itself.
        // Their width scale of 0 stands until that method sizes them.
        bar->DrawnApart = true;
        bar->SetX(i == 0 ? 0.0f : 1024.0f);
        bar->SetY(0.0f);
        bar->ScaleX = 0.0f;
        bar->ScaleY = 768.0f;
        LetterboxBars[i] = bar;
    }
}

void TMainForm::DrawLetterboxBars() {
    const int mode = ScreenModeIndex(GameOptions.Resolution) + 1;
    TSprite* first = LetterboxBars[0].Get();
    TSprite* second = LetterboxBars[1].Get();
    // Nothing is drawn in modes 1 to 3, nor before the bars exist or after their sprites are gone.
    if (mode < 4 || !first || !second) return;
    const float xOffset = static_cast<float>(CurrentXOffset()),
                yOffset = static_cast<float>(CurrentYOffset());
    // Kind 1 puts the bars at the left and right edges, kind 2 at the top and bottom. The first
    // bar keeps the position 0, 0 from its creation, and the second gets the opposite sign so the
    // two mirror each other: with an x offset of -128 the scales are -128 at x 0 and 128 at x
    // 1024.
    if (DesktopFitKind == 1) {
        first->ScaleX = xOffset;
        first->ScaleY = 768.0f;
        second->SetX(1024.0f);
        second->SetY(0.0f);
        second->ScaleX = -xOffset;
        second->ScaleY = 768.0f;
    } else if (DesktopFitKind == 2) {
        first->ScaleX = 1024.0f;
        first->ScaleY = yOffset;
        second->SetX(0.0f);
        second->SetY(768.0f);
        second->ScaleX = 1024.0f;
        second->ScaleY = -yOffset;
    }
    first->DoDraw();
    second->DoDraw();
}

void TMainForm::LoadAndStartGame() {
    BuildCreationOrder();
    BuildLoadingScreen();
    LoadTexts();
    LoadLocations();
    // The caches are wiped before anything is built into them this start (the sound cache below).
    WipeCachesWhenPrecaching();
    ChooseLoadingCaption();
    OpenArchivesAndCount();
    LoadMusicAndSounds();
    PrecacheOrLoadArchives();
    CreateParticleManagers();
    PrepareHoteiMaskFx();
    ClearSavedSounds();
    LoadLocations();
    // The order matters from here: the letterbox bars are created inside OverlaySpriteEngine, so
    // the engines must exist first. Running CreateSpriteEngines again later would delete the
    // engine those bars belong to.
    CreateSpriteEngines();
    CreateLetterboxBars();
    CreateSceneFader();
    CreateMainSprites();
    CreateMusicObject();
    ApplyCursorOption();
    Timer.Enabled = true;
    GameOptions.Profiles = ListProfiles();
    CreateGameLogo();
    CurrentScene = 5;
    RequestSceneChange(1, FadeSpeedSlow);
}

void TMainForm::ProcessMessages() {
    Events.PumpAll();
    WindowTimers.FireDue();
    if (OnPollInstances) OnPollInstances();
}

void TMainForm::RunOnce() {
    ProcessMessages();
    // A close asked for by an event or timer in this pass takes effect before the idle call, so no
    // further frame is started.
    if (closeRequested_) return;
    Timer.Idle();
}

void TMainForm::Run() {
    while (!closeRequested_) RunOnce();
    FormDestroy();
}

void TMainForm::SecondTimerTimer() {
    if (GamePaused) return;
    // A reset that failed is tried again on each tick, about once a second, until it succeeds.
    // While the game is paused no attempt is made.
    if (!DeviceResetDone) {
        DeviceResetDone = Device.Reset();
        if (DeviceResetDone) WriteLog("reseting was succesfully completed!", 0);
    }
    EvaluateAwards();
    if (CurrentScene == 1 && !InGameMenuOpen()) TickBonusTimers();
    if (CurrentScene == 9 && MessageScrollIdleWith(13) && ResolutionConfirmCountdown > 0)
        --ResolutionConfirmCountdown;
}

void TMainForm::stateTimerTimer() {
    if (!Device.windowed) {
        // AppDeactivate and Minimized clear maximized_ in full screen. Once the window is no
        // longer minimized, this resumes the game a single time and sets the flag again, which
        // covers a return that brought no restore event.
        if (StartupDone && !Window.Minimized() && !maximized_) {
            maximized_ = true;
            Resume();
            WriteLog("stateTimer", 0);
        }
    } else if (!GamePaused && !Window.Focused() && Window.Minimized()) {
        Pause();
        WriteLog("app was minimized by icon click", 0);
    }
    // Only scene 9 in windowed mode is checked. The counter returns to 0 as soon as the width
    // matches or the scene or mode changes, so a later mismatch gets three new attempts.
    if (CurrentScene == 9 && Device.windowed && Window.ClientWidth() != Device.Width()) {
        // A window manager may refuse the size for good: repair a few times, then live with it.
        if (resolutionRepairs_ < 3) {
            ++resolutionRepairs_;
            WriteLog("[error] Resolution error. Repairing...", 0);
            ApplyScreenMode();
        }
    } else {
        resolutionRepairs_ = 0;
    }
}

void TMainForm::Timer_100Timer() {
    // LevelTime counts tenths of a second, so 600 means one minute of play. It stands still during
    // a pause, a scene fade, scene 9 and any tutorial step other than -1.
    if (GamePaused || SceneFaderVisible() || CurrentScene == 9 || TutorialStep != -1) return;
    if (CurrentScene == 1) {
        if (!BuildingScreenTransitionRunning() && !UpgradeBuildingRunning() && !GoldFinaleRunning &&
            !InGameMenuOpen()) {
            ++Player.LevelTime;
            TickIdleHint();
        }
    } else if (CurrentScene == 24) {
        if (FreeGameWinState == 0 && !FreeGameInGameMenuOpen()) ++Player.LevelTime;
    }
}

void TMainForm::Pause() {
    SetTilesFaceDown(true);
    HideFreeGameTileFaces(true);
    GamePaused = true;
    // The music object is null until LoadAndStartGame has created it, and focus can be lost before
    // that.
    if (MusicObject) {
        MusicObject->Stop(CurrentMusicName);
        MusicObject->FinishFadeOuts();
    }
}

void TMainForm::Resume() {
    // Tiles stay hidden while the matching in-game menu is open, so leaving and returning to the
    // window does not reveal the board behind it.
    if (!InGameMenuOpen()) SetTilesFaceDown(false);
    if (!FreeGameInGameMenuOpen()) HideFreeGameTileFaces(false);
    GamePaused = false;
    if (MusicObject) MusicObject->Resume(CurrentMusicName);
}

void TMainForm::AppDeactivate() {
    if (!Device.windowed) {
        maximized_ = false;
        Window.Minimize();
    } else {
        Window.ShowSystemCursor(true);
    }
    Pause();
    WriteLog("app deactivate", 0);
}

void TMainForm::AppActivate() {
    // In full screen this only logs. The resume comes from AppRestore or from stateTimerTimer,
    // once the window is really back.
    if (Device.windowed) {
        ApplyCursorOption();
        Resume();
    }
    WriteLog("app activate", 0);
}

void TMainForm::AppRestore() {
    if (!StartupDone) return;
    if (!Device.windowed) {
        maximized_ = true;
    } else {
        ApplyCursorOption();
        Window.Restore();
    }
    Resume();
    WriteLog("app restore", 0);
}

void TMainForm::Minimized() {
    maximized_ = false;
}

// This and the input handlers below pass their arguments on unchanged to functions of the same
// name with Form in front, so changes to input behaviour belong there.
void TMainForm::MouseMove(int x, int y) {
    FormMouseMove(x, y);
}
void TMainForm::MouseDown(platform::MouseButton button, int x, int y) {
    FormMouseDown(button, x, y);
}
void TMainForm::MouseUp(platform::MouseButton button, int x, int y) {
    FormMouseUp(button, x, y);
}
void TMainForm::Click() {
    FormClick();
}
void TMainForm::DblClick() {
    FormDblClick();
}
void TMainForm::KeyDown(SDL_Keycode key, bool repeat) {
    FormKeyDown(key, repeat);
}
void TMainForm::KeyUp(SDL_Keycode key) {
    FormKeyUp(key);
}
void TMainForm::TextInput(const std::string& utf8) {
    FormTextInput(utf8);
}
void TMainForm::MouseEnter() {
    FormMouseEnter();
}
void TMainForm::MouseLeave() {
    FormMouseLeave();
}
