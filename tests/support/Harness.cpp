/*
 * Runs the game's main form inside a test, on a clock that moves only when the harness steps it
 * and with input made up as SDL events. The constructor installs the clock, the folders and the
 * log sink before it creates the form; Start then writes the options and creates the game, Frames
 * steps it, and Shutdown ends it. The input helpers build an event and pass it to Send. Snapshot
 * and LogLines let a test see the picture and the log.
 */
#include "support/Harness.h"

#include "support/OffscreenDevice.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testing_support {

GameHarness::GameHarness(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    // The last argument 0 keeps a value already set in the environment, so another driver can be
    // chosen from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PinGlDriver();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The first argument takes the place of the program path, as in argv.
    if (arguments_.empty()) arguments_.push_back((BuildDir() / "kelvaro").string());
    platform::SetClock(&clock_);
    platform::SetRootOverridesForTests(BuildDir(), dataFolder_.Path());
    platform::SetLogSink([this](const std::string& line) {
        // The sink and LogLines share this mutex, so a line may be logged from another thread.
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    });
    // A fresh start: the state the program has when it begins.
    StartupDone = false;
    GamePaused = false;
    CheatKeysEnabled = false;
    LocalizationMode = false;
    CurrentScene = 4;
    form_ = std::make_unique<TMainForm>(arguments_);
}

GameHarness::~GameHarness() {
    // The form goes first, while its clock, folders and log still work. The sink holds this object
    // and must be removed before the object's members are gone.
    form_.reset();
    platform::SetLogSink(nullptr);
    platform::SetRootOverridesForTests({}, {});
    platform::SetClock(nullptr);
}

// Options must be filled in before this call: they reach the game only through game.ini, which is
// written before the form is created.
void GameHarness::Start() {
    const std::string gameIni = (dataFolder_.Path() / "game.ini").string();
    for (const auto& [key, value] : Options) WriteIniString(gameIni, "OPTIONS", key, value);
    ClearIniCache();
    form_->FormCreate();
}

void GameHarness::Frames(int count) {
    for (int i = 0; i < count && !form_->Closing(); ++i) {
        // The clock moves by exactly one timer step before each run of the loop, so results do not
        // depend on the speed of the machine.
        clock_.Advance(form_->Timer.StepLength());
        form_->RunOnce();
    }
}

// Runs whole frames, so it may end slightly late: with a step of 16 ms, 0.05 seconds takes four
// frames and ends at 64 ms.
void GameHarness::Seconds(double seconds) {
    const platform::TimeUnits end =
        clock_.Now() + static_cast<platform::TimeUnits>(seconds * 1000 * platform::kUnitsPerMs);
    while (clock_.Now() < end && !form_->Closing()) Frames(1);
}

bool GameHarness::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Frames(1);
    }
    // One last check after the final frame; with maxFrames at 0 it is the only one.
    return condition();
}

// The form object itself lives on until the destructor, so the log can still be read afterwards.
void GameHarness::Shutdown() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    form_->FormDestroy();
}

void GameHarness::Send(SDL_Event event) {
    // Goes straight to the form's translator and not through SDL's event queue.
    form_->Events.Translate(event);
}

void GameHarness::Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Send(e);
}

namespace {
SDL_Event ButtonEvent(Uint32 type, int x, int y, int clicks, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return e;
}
} // namespace

void GameHarness::Press(int x, int y, int clicks, Uint8 button) {
    Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, x, y, clicks, button));
}

void GameHarness::Release(int x, int y, int clicks, Uint8 button) {
    Send(ButtonEvent(SDL_MOUSEBUTTONUP, x, y, clicks, button));
}

void GameHarness::Click(int x, int y) {
    Move(x, y);
    Press(x, y);
    Release(x, y);
}

// A full single click comes first, then a second press with a click count of 2, the way SDL
// reports a double click.
void GameHarness::DoubleClick(int x, int y) {
    Click(x, y);
    Press(x, y, 2);
    Release(x, y, 2);
}

void GameHarness::Key(SDL_Keycode key, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    Send(e);
    // A repeat means the key is still held, so no key-up follows.
    if (!repeat) {
        e.type = SDL_KEYUP;
        Send(e);
    }
}

void GameHarness::Text(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Text longer than the event's fixed buffer is cut, with room kept for the terminator.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
    Send(e);
}

void GameHarness::Window(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(event);
    Send(e);
}

std::filesystem::path SnapshotFolder() {
    auto folder = BuildDir() / "snapshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Returns an empty path when there are no pixels or the file cannot be written, so callers test
// for empty.
std::filesystem::path GameHarness::Snapshot(const std::string& name) {
    const auto pixels = form_->Device.ReadBackBuffer();
    const auto file = SnapshotFolder() / (name + ".png");
    if (pixels.empty() || !WritePng(file, pixels, form_->Device.Width(), form_->Device.Height())) return {};
    return file;
}

// Lines from the file come before those from the sink, whatever their times, so positions can be
// compared only within one source.
std::vector<std::string> GameHarness::LogLines() {
    std::vector<std::string> lines;
    std::ifstream file(dataFolder_.Path() / "Kelvaro.log", std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::lock_guard lock(logMutex_);
    lines.insert(lines.end(), log_.begin(), log_.end());
    return lines;
}

bool GameHarness::Logged(const std::string& line) {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride is width * 4 bytes, as RGBA has four bytes per pixel: 800 pixels make 3200.
    return png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), width * 4, nullptr) != 0;
}

} // namespace testing_support
