#pragma once
// TAsphyreDevice: the window's drawing device. It owns the GL context of the window and a back buffer
// of the screen mode's size; frames are drawn into the back buffer and shown in the window at present.
#include "platform/Color.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Window;
class GpuTexture;

// Device notices delivered to the listeners (image list, 2D base, game).
constexpr int kNoticeInitialized = 256;
constexpr int kNoticeFinalized = 257;
constexpr int kNoticeLost = 258;
constexpr int kNoticeRestored = 259;
constexpr int kNoticeFlush = 261;
constexpr int kNoticeFlushAll = 513;

enum class PresentResult { Ok, DeviceLost, DeviceNotReset, InvalidCall, DriverInternalError };
enum class CooperativeLevel { Ok, NotReset, Lost };

class Device {
public:
    explicit Device(Window& window);
    ~Device();

    bool windowed = true;
    bool vsync = true;
    int bitDepth = 32; // kept and logged; a GL context has no use for it
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size of a live device resets it.
    void SetSize(int width, int height);

    std::function<bool()> OnInitialize;
    std::function<void()> OnFinalize;
    std::function<void()> OnRender;
    void AddNoticeListener(std::function<void(int)> listener);

    bool Initialize();
    void Finalize();
    bool Reset();
    // The reset alone, with the current parameters and no notices (the game's present routine sends
    // its own lost and restored notices around it).
    bool ResetParameters();
    bool Initialized() const { return initialized_; }
    // Clears the back buffer, begins the scene, calls OnRender, ends it.
    void Render(Color clearColor, bool clear);
    // Shows the back buffer in the window.
    PresentResult PresentBackBuffer();
    CooperativeLevel TestCooperativeLevel();

    // The back buffer's pixels as R,G,B,A rows from the top.
    std::vector<std::uint8_t> ReadBackBuffer() const;

    // Test hooks: results that the next presents and cooperative-level tests report instead of the
    // real ones (GL never loses its device).
    void InjectPresentResults(std::vector<PresentResult> results);
    void InjectCooperativeLevels(std::vector<CooperativeLevel> levels);
    int ResetCount() const { return resetCount_; }

    Window& GetWindow() { return window_; }
    GpuTexture* BackBuffer() const { return backBuffer_.get(); }

    void Notify(int notice);

private:
    bool CreateBackBuffer();

    Window& window_;
    int width_ = 1024, height_ = 768;
    bool initialized_ = false;
    int resetCount_ = 0;
    std::unique_ptr<GpuTexture> backBuffer_;
    std::vector<std::function<void(int)>> listeners_;
    std::deque<PresentResult> injectedPresents_;
    std::deque<CooperativeLevel> injectedLevels_;
};

// TAsphyreTextures: render targets in stable slots; a removed slot stays empty so later indices keep
// their meaning.
class RenderTargets {
public:
    explicit RenderTargets(Device& device);
    ~RenderTargets();
    bool Add(int count, int width, int height);
    GpuTexture* Item(int index) const;
    int Count() const { return static_cast<int>(targets_.size()); }
    void Remove(int index);
    void Clear();
    // Runs the handler with the target as drawing surface inside a scene.
    bool RenderOn(int index, Color clearColor, bool clear, const std::function<void()>& handler);

private:
    Device& device_;
    std::vector<std::unique_ptr<GpuTexture>> targets_;
};

} // namespace platform
