#include "shell/Main.h"

#include "menus/MainMenuUnit.h"
#include "menus/SplashScreenUnit.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Gpu.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/IniUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/TextsUnit.h"
#include "shell/EffectsUnit.h"
#include "shell/XParticles.h"

#include <SDL2/SDL.h>

TMainForm* MainForm = nullptr;

bool StartupDone = false;
bool GamePaused = false;
bool DeviceInitOk = false;
bool CheatKeysEnabled = false;
bool LocalizationMode = false;

namespace {

bool ArgumentIs(const std::vector<std::string>& args, std::size_t index, const char* value) {
    return index < args.size() && args[index] == value;
}

// A plain message box; with no display (the test harness) it only goes to the log.
void ShowPlainMessage(const std::string& text) {
    WriteLog(text, 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = !driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy";
    if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kelvaro", text.c_str(), nullptr);
}

} // namespace

TMainForm::TMainForm(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    MainForm = this;
    Timer.SetSpeed(105.0);
    Timer.SetMaxFPS(3000);
    Timer.Enabled = false;
    Timer.OnTimer = [this] { TimerTimer(); };
    Timer.OnProcess = [this] { TimerProcess(); };
    Timer.OnIdleStart = [] { HandlePrintScreenKey(); };
    Timer1 = &WindowTimers.Add("Timer1", 1000, false, [this] { Timer1Timer(); });
    SecondTimer = &WindowTimers.Add("SecondTimer", 1000, true, [this] { SecondTimerTimer(); });
    stateTimer = &WindowTimers.Add("stateTimer", 100, true, [this] { stateTimerTimer(); });
    Timer_100 = &WindowTimers.Add("Timer_100", 100, true, [this] { Timer_100Timer(); });
    Device.OnInitialize = [this] { return DeviceInitialize(); };
    Device.OnFinalize = [this] { DeviceFinalize(); };
    Device.OnRender = [this] { DeviceRender(); };
    Device.AddNoticeListener([this](int notice) {
        Images.HandleNotice(notice);
        MyCanvas.HandleNotice(notice);
    });
}

TMainForm::~TMainForm() {
    FormDestroy();
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
    // Reals are always written and read with a decimal comma by the game's own conversions, whatever
    // the locale says; the random generator is seeded from the high-resolution counter.
    Randomize(static_cast<std::uint32_t>(platform::CurrentClock().Counter()));
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    MainIniFileName = "Data\\Lang\\main.ini";
    MainValIniFileName = "Data\\Lang\\main_val.ini";
    if (const auto folder = platform::ApplicationDataFolder()) GameOptions.DataFolder = folder->string();

    OpenResourcePack();
    if (ArgumentIs(arguments_, 1, "-cht") || ArgumentIs(arguments_, 2, "-cht")) CheatKeysEnabled = true;
    std::error_code ec;
    std::filesystem::create_directories(GameOptions.DataFolder, ec);

    LoadTitleAndVersionTexts(MainIniFileName, 0);
    LoadTitleAndVersionTexts(MainValIniFileName, 1);
    const std::string title =
        text_application_title.Lines.empty() ? "Kelvaro" : text_application_title.Lines[0];
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0 || !Window.Create(title, 1024, 768)) {
        WriteLog(std::string("Unable to initialize! Closing... ") + SDL_GetError(), 0);
        Close();
        return;
    }
    QueryDesktopFacts();

    TLogDisplayFacts facts;
    facts.ScreenWidth = ScreenWidth;
    facts.ScreenHeight = ScreenHeight;
    facts.DesktopWidth = DesktopWidth;
    facts.DesktopHeight = DesktopHeight;
    facts.BitDepth = DesktopBitsPerPixel;
    facts.VideoAdapter = platform::gpu::RendererName();
    facts.SoundDevices = SDL_GetNumAudioDevices(0) > 0 ? SDL_GetNumAudioDevices(0) : 0;
    WriteSystemInfoLog(facts);

    Window.StopTextInput(); // the hidden name edit starts empty and inactive

    std::vector<const char*> argv;
    for (const auto& argument : arguments_) argv.push_back(argument.c_str());
    if (arguments_.size() > 1) {
        ApplyCommandLineOptionSwitches(static_cast<int>(argv.size()), argv.data());
        if (arguments_[1] == "-reset") FlipDisplayDepth();
    }
    LoadGameOptions();

    Device.vsync = GameOptions.VSync != 0;
    ApplyScreenMode();
    if (GameOptions.BitDepth == 16 || GameOptions.BitDepth == 32) Device.bitDepth = GameOptions.BitDepth;

    WriteLog("Initializing device...", 0);
    if (!Device.Initialize()) {
        WriteLog("Unable to initialize! Closing...", 0);
        Close();
        return;
    }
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
        const bool ok =
            GameResPak.Open(packPath) && !replacements.empty() && GameResPak.ReplaceEntries(replacements);
        LocalizationMode = ok;
        ShowPlainMessage(ok ? "main.ini and main_val.ini have been loaded"
                            : "error loading main.ini and main_val.ini");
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
    MyCanvas.SetScreenScale(CurrentScaleX(), CurrentScaleY());
}

void TMainForm::DesktopSizeChanged(int width, int height) {
    if (width == DesktopWidth && height == DesktopHeight) return;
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
    DeviceInitOk = true;
    WriteLog("Generate render target...", 0);
    if (DeviceInitOk) DeviceInitOk = Textures.Add(1, 1024, 1024);
    if (!DeviceInitOk) {
        WriteLog("Unable to load main res! Closing...", 0);
        Close();
        return false;
    }
    Window.ShowSystemCursor(false);
    Timer1->SetEnabled(true);
    return true;
}

void TMainForm::DeviceFinalize() {
    WriteLog("Finalizing Device...", 0);
    Timer.Enabled = false;
    Textures.Clear();
    Images.Clear();
}

void TMainForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Device.Finalize();
    Window.Destroy();
    WindowTimers.Clear();
    SDL_Quit();
}

void TMainForm::Timer1Timer() {
    if (++timer1Ticks_ < 2) return;
    Timer1->SetEnabled(false);
    StartupDone = true;
    Timer.Enabled = true;
    Timer.ResetReference();
    SplashScene(1);
}

void TMainForm::LoadAndStartGame() {
    BuildLoadingScreen();
    LoadTexts();
    PrecacheOrLoadArchives();
    CreateParticleManagers();
    PrepareHoteiMaskFx();
    Timer.Enabled = true;
    ListProfiles();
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
    if (closeRequested_) return;
    Timer.Idle();
}

void TMainForm::Run() {
    while (!closeRequested_) RunOnce();
    FormDestroy();
}

void TMainForm::SecondTimerTimer() {}
void TMainForm::stateTimerTimer() {}
void TMainForm::Timer_100Timer() {}

void TMainForm::AppActivate() {
    WriteLog("app activate", 0);
}
void TMainForm::AppDeactivate() {
    WriteLog("app deactivate", 0);
}
void TMainForm::AppRestore() {
    if (StartupDone) WriteLog("app restore", 0);
}
void TMainForm::Minimized() {}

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

void TMainForm::DrawLetterboxBars() {}
