/*
 * Asks SDL for the mode of display 0 and converts it to the game's own record, starting the video
 * subsystem first if needed.
 */
#include "platform/Display.h"

#include "platform/Log.h"

#include <SDL.h>
#include <string>

namespace platform {
namespace {

bool VideoReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // Read at once, before another SDL call can replace the error text.
    LogOnce(std::string("Cannot start the video subsystem: ") + SDL_GetError());
    return false;
}

bool Fill(const SDL_DisplayMode& sdl, DisplayMode& mode) {
    mode.width = sdl.w;
    mode.height = sdl.h;
    const int bits = static_cast<int>(SDL_BITSPERPIXEL(sdl.format));
    // 24 becomes 32, while 16 stays 16.
    mode.bitsPerPixel = bits >= 24 ? 32 : bits;
    float hdpi = 0;
    // Rounds to the nearest whole number, so 95.6 gives 96, also the fallback when SDL knows no
    // density.
    mode.dpi =
        SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > 0 ? static_cast<int>(hdpi + 0.5f) : 96;
    return mode.width > 0 && mode.height > 0;
}

} // namespace

bool DesktopDisplayMode(DisplayMode& mode) {
    SDL_DisplayMode sdl{};
    return VideoReady() && SDL_GetDesktopDisplayMode(0, &sdl) == 0 && Fill(sdl, mode);
}

bool CurrentDisplayMode(DisplayMode& mode) {
    SDL_DisplayMode sdl{};
    return VideoReady() && SDL_GetCurrentDisplayMode(0, &sdl) == 0 && Fill(sdl, mode);
}

} // namespace platform
