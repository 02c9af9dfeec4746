/*
 * Starts SDL video, a window and a GL device in that order and takes them down in reverse, so the
 * device is finalized while its window still exists. A frame is drawn through a callback and read
 * back as bytes.
 */
#include "support/OffscreenDevice.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <dlfcn.h>

namespace testing_support {

void PinGlDriver() {
    static const bool pinned = [] {
        // The first path that loads ends the search; the handle need not be kept, since
        // RTLD_NODELETE holds the library in memory.
        for (const char* path :
             {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
              "/usr/lib/dri/swrast_dri.so"})
            if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) return true;
        return false;
    }();
    (void)pinned;
}

OffscreenDevice::OffscreenDevice(int width, int height) {
    PinGlDriver();
    // The last 0 leaves a driver already set in the environment alone.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    if (!window_.Create("test", width, height)) return;
    device_ = std::make_unique<platform::Device>(window_);
    device_->SetSize(width, height);
    ok_ = device_->Initialize();
}

OffscreenDevice::~OffscreenDevice() {
    if (device_) device_->Finalize();
    device_.reset();
    window_.Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<std::uint8_t> OffscreenDevice::Frame(const std::function<void()>& draw, platform::Color clear) {
    device_->OnRender = draw;
    device_->Render(clear, true);
    device_->OnRender = nullptr;
    return device_->ReadBackBuffer();
}

std::uint32_t OffscreenDevice::At(const std::vector<std::uint8_t>& frame, int width, int x, int y) {
    // At width 64, pixel (2, 1) starts at byte (64 + 2) * 4 = 264.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return static_cast<std::uint32_t>(frame[i]) | static_cast<std::uint32_t>(frame[i + 1]) << 8 |
           static_cast<std::uint32_t>(frame[i + 2]) << 16 | static_cast<std::uint32_t>(frame[i + 3]) << 24;
}

} // namespace testing_support
