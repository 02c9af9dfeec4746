#pragma once
// The main form: the window and its device, the frame timer, the four window timers, the resource pack,
// start-up and shut-down in their order, and the form's events.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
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
    static void DrawEngine(TSpriteEngine* engine);
    void CreateSpriteEngines();
    // Two "/BlackPixel" sprites that cover the margins of the desktop-fitted screen modes.
    void CreateLetterboxBars();
    void DrawLetterboxBars();
    // The frame rate (with the Fps option) and the localization-mode caption.
    void DrawCaptions();
    SpriteRef<TSprite> LetterboxBars[2];

    // The pause look and the stop of everything timed; Resume undoes it.
    void Pause();
    void Resume();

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
    void DisplayChanged() override;

    // The archive components, one per data file.
    platform::Archive Main_data, Particles_data, Loading_data, InterFace_data, BuildingScreen_data;
    platform::Archive Map1_data, Map2_data, Map3_data, MainMenu_data, Objects_data, Tutorial_data;
    platform::Archive FreeGame_data, Levels_data, StoryLine_data, MusicASDb, SoundFxASDb;
    platform::Archive Levels_data_1, Levels_data_2, Levels_data_3, Levels_data_4, Levels_data_5,
        Levels_data_6;
    platform::Archive StoryLine_data_0, StoryLine_data_1, StoryLine_data_2, StoryLine_data_3;
    platform::Archive StoryLine_data_4, StoryLine_data_5, StoryLine_data_6, StoryLine_data_7;

    // "-reset": switches the desktop's colour depth on Windows; on Linux it is logged and does nothing.
    void FlipDisplayDepth();
    // The full-screen and resolution options applied to the device and the sprite engines.
    void ApplyScreenMode();
    // A settings change of the desktop: logs and remembers a new size only when its orientation flipped.
    void DesktopSizeChanged(int width, int height);

private:
    void OpenResourcePack();
    void SetWindowIcon(platform::Image& icon);

    std::vector<std::string> arguments_;
    bool closeRequested_ = false;
    bool destroyed_ = false;
    int timer1Ticks_ = 0;
    bool maximized_ = true;
    int resolutionRepairs_ = 0;
};

extern TMainForm* MainForm;

// A plain message box; with no display (the test harness) it only goes to the log.
void ShowPlainMessage(const std::string& text);

extern bool StartupDone;
extern bool GamePaused;
extern bool DeviceInitOk;
extern bool CheatKeysEnabled;
extern bool LocalizationMode;
