#pragma once
// The main form: the window and its device, the frame timer, the four window timers, the resource pack,
// start-up and shut-down in their order, and the form's events.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreTimers.h"
#include "platform/Archive.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "platform/WindowTimers.h"

#include <functional>
#include <string>
#include <vector>

class TMainForm : public platform::FormEvents {
public:
    explicit TMainForm(std::vector<std::string> arguments);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // Components.
    platform::Window Window;
    platform::Device Device{Window};
    TAsphyreTimer Timer;
    platform::ImageList Images;
    platform::RenderTargets Textures{Device};
    TAsphyreCanvas MyCanvas;
    platform::ResourcePack GameResPak;
    platform::WindowTimers WindowTimers;
    platform::WindowTimer* Timer1 = nullptr;
    platform::WindowTimer* SecondTimer = nullptr;
    platform::WindowTimer* stateTimer = nullptr;
    platform::WindowTimer* Timer_100 = nullptr;
    platform::EventTranslator Events{Window, *this};

    // Start-up and shut-down.
    void FormCreate();
    bool DeviceInitialize();
    void DeviceFinalize();
    void FormDestroy();
    void Timer1Timer();
    void LoadAndStartGame();

    // The frame loop.
    void TimerTimer();
    void TimerProcess();
    void DeviceRender();

    // Window timers.
    void SecondTimerTimer();
    void stateTimerTimer();
    void Timer_100Timer();

    // Draws an engine (its sprites that are not drawn apart) and frees its dead sprites.
    static void DrawEngine(class TSpriteEngine* engine);
    void DrawLetterboxBars();

    // Application events.
    void AppActivate();
    void AppDeactivate();
    void AppRestore();

    // Closing is carried out by the loop once the pass that asked for it has returned.
    void Close() { closeRequested_ = true; }
    bool Closing() const { return closeRequested_; }
    // Application.ProcessMessages: the pending events and the due window timers.
    void ProcessMessages();
    // One pass of the message loop: events, timers, then one idle call.
    void RunOnce();
    // Runs passes until the form closes, then destroys it.
    void Run();
    // Set by the single-instance guard: called for every pass to answer a second copy.
    std::function<void()> OnPollInstances;

    const std::vector<std::string>& Arguments() const { return arguments_; }
    int Timer1Ticks() const { return timer1Ticks_; }

    // platform::FormEvents
    void MouseMove(int x, int y) override;
    void MouseDown(platform::MouseButton button, int x, int y) override;
    void MouseUp(platform::MouseButton button, int x, int y) override;
    void Click() override;
    void DblClick() override;
    void KeyDown(SDL_Keycode key, bool repeat) override;
    void KeyUp(SDL_Keycode key) override;
    void TextInput(const std::string& utf8) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Activate() override { AppActivate(); }
    void Deactivate() override { AppDeactivate(); }
    void Minimized() override;
    void Restored() override { AppRestore(); }
    void CloseRequested() override { Close(); }

private:
    void ApplySwitchesToGameIni();
    void TakeScreenshotIfRequested();

    std::vector<std::string> arguments_;
    bool closeRequested_ = false;
    bool destroyed_ = false;
    int timer1Ticks_ = 0;
    bool printScreenPressed_ = false;
};

extern TMainForm* MainForm;

extern bool StartupDone;
extern bool GamePaused;
extern bool DeviceInitOk;
extern bool CheatKeysEnabled;
extern bool LocalizationMode;
extern int DesktopWidth;
extern int DesktopHeight;
