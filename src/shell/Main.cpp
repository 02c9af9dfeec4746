#include "shell/Main.h"

#include "menus/MainMenuUnit.h"
#include "menus/SplashScreenUnit.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/LogUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/TextsUnit.h"
#include "shell/XParticles.h"

#include <SDL2/SDL.h>

TMainForm* MainForm = nullptr;

bool StartupDone = false;
bool GamePaused = false;
bool DeviceInitOk = false;
bool CheatKeysEnabled = false;
bool LocalizationMode = false;
int DesktopWidth = 0;
int DesktopHeight = 0;

namespace {

bool ArgumentIs(const std::vector<std::string>& args, std::size_t index, const char* value) {
    return index < args.size() && args[index] == value;
}

} // namespace

TMainForm::TMainForm(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    MainForm = this;
    Timer.SetSpeed(105.0);
    Timer.SetMaxFPS(3000);
    Timer.Enabled = false;
    Timer.OnTimer = [this] { TimerTimer(); };
    Timer.OnProcess = [this] { TimerProcess(); };
    Timer.OnIdleStart = [this] { TakeScreenshotIfRequested(); };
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
    // Reals are always written and read with a decimal comma by our own conversions, whatever the
    // locale; the random generator is seeded from the clock's counter.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        WriteLog(std::string("Unable to initialize! Closing... (") + SDL_GetError() + ")", 0);
        Close();
        return;
    }

    WriteLog("Unpacking tdata.asd", 0);
    const auto packPath = platform::ResolveGamePath("tdata.asd");
    if (!GameResPak.Open(packPath)) WriteLog("Unable to open the resource pack " + packPath.string(), 0);
    if (ArgumentIs(arguments_, 1, "-cht") || ArgumentIs(arguments_, 2, "-cht")) CheatKeysEnabled = true;

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        DesktopWidth = desktop.w;
        DesktopHeight = desktop.h;
    }

    if (!Window.Create("Kelvaro", 1024, 768)) {
        WriteLog("Unable to initialize! Closing...", 0);
        Close();
        return;
    }
    WriteLog("Initializing device...", 0);
    if (!Device.Initialize()) {
        WriteLog("Unable to initialize! Closing...", 0);
        Close();
        return;
    }
    Window.Show();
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

void TMainForm::TakeScreenshotIfRequested() {
    printScreenPressed_ = false;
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

void TMainForm::MouseMove(int, int) {}
void TMainForm::MouseDown(platform::MouseButton, int, int) {}
void TMainForm::MouseUp(platform::MouseButton, int, int) {}
void TMainForm::Click() {}
void TMainForm::DblClick() {}
void TMainForm::KeyDown(SDL_Keycode key, bool) {
    if (key == SDLK_PRINTSCREEN) printScreenPressed_ = true;
}
void TMainForm::KeyUp(SDL_Keycode) {}
void TMainForm::TextInput(const std::string&) {}
void TMainForm::MouseEnter() {}
void TMainForm::MouseLeave() {}

void TMainForm::DrawLetterboxBars() {}
