#pragma once
// The headless harness: the real game on SDL's offscreen driver, a virtual clock that moves only when
// the script says, scripted input through the form's own event translator, and PNG snapshots.
#include "platform/Clock.h"
#include "shell/Main.h"
#include "support/TempDir.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class GameHarness {
public:
    // The game runs from the build folder (its generated data) and writes into a temporary data folder.
    explicit GameHarness(std::vector<std::string> arguments = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    TMainForm& Form() { return *form_; }
    platform::VirtualClock& Clock() { return clock_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_.Path(); }

    // Keys written into "game.ini" (section OPTIONS) before the start, as a previous run left them. By
    // default the game runs in a window of screen mode 1 (800x600): the offscreen display is 1024x768 and
    // a window must fit inside it. FullScreen "1" with Resolution "2" gives a 1024x768 back buffer.
    std::map<std::string, std::string> Options{{"Music", "7"},      {"SoundFx", "7"},
                                               {"Resolution", "1"}, {"FullScreen", "0"},
                                               {"BitDepth", "32"},  {"Version", KELVARO_VERSION}};
    // Creates the form (FormCreate) as the game's entry does.
    void Start();
    // Passes of the message loop, each after one update step of virtual time.
    void Frames(int count);
    // Passes until the given virtual time has gone by.
    void Seconds(double seconds);
    // Runs frames until the condition holds (at most maxFrames); returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 2000);
    // Closes the form the way the close box does and runs its shut-down.
    void Shutdown();

    // Input, in back-buffer pixels, through the form's event translator.
    void Move(int x, int y);
    void Press(int x, int y, int clicks = 1, Uint8 button = SDL_BUTTON_LEFT);
    void Release(int x, int y, int clicks = 1, Uint8 button = SDL_BUTTON_LEFT);
    void Click(int x, int y);
    void DoubleClick(int x, int y);
    void Key(SDL_Keycode key, bool repeat = false);
    void Text(const std::string& utf8);
    void Window(SDL_WindowEventID event);

    // The last presented frame written as a PNG; returns the path.
    std::filesystem::path Snapshot(const std::string& name);
    // The lines of the game's log file, then the platform layer's own lines.
    std::vector<std::string> LogLines();
    bool Logged(const std::string& line);

private:
    void Send(SDL_Event event);

    std::vector<std::string> arguments_;
    platform::VirtualClock clock_{platform::kUnitsPerMs * 1000};
    TempDir dataFolder_{"kelvaro-data"};
    std::unique_ptr<TMainForm> form_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Writes R,G,B,A rows (top first) as a PNG.
bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
              int height);
// The folder snapshots are written to (build-dir/snapshots).
std::filesystem::path SnapshotFolder();

} // namespace testing_support
