#pragma once
// A real GL device on SDL's offscreen driver (Mesa's software renderer), for pixel tests.
#include "platform/Device.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace testing_support {

// Keeps Mesa's software driver loaded for the whole test process. SDL unloads it when video shuts down,
// and the blocks the driver keeps for the process would then read as leaks to the leak checker.
void PinGlDriver();

class OffscreenDevice {
public:
    explicit OffscreenDevice(int width = 64, int height = 64);
    ~OffscreenDevice();
    bool Ok() const { return ok_; }
    platform::Device& Device() { return *device_; }
    platform::Window& Window() { return window_; }
    // Renders one frame with the given drawing and returns the back buffer (R,G,B,A, top row first).
    std::vector<std::uint8_t> Frame(const std::function<void()>& draw,
                                    platform::Color clear = platform::kOpaqueBlack);
    // The R,G,B,A pixel at (x, y) of a frame packed as 0xAABBGGRR.
    static std::uint32_t At(const std::vector<std::uint8_t>& frame, int width, int x, int y);

private:
    platform::Window window_;
    std::unique_ptr<platform::Device> device_;
    bool ok_ = false;
};

} // namespace testing_support
