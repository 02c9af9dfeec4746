#pragma once
// Facts about the display the window opens on.
namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    // 32 for a true-colour desktop (SDL reports 24 bits of colour in 32-bit pixels), else SDL's figure.
    int bitsPerPixel = 0;
    int dpi = 96;
};

// The desktop's mode and the screen's current one (the same unless a program switched the mode).
// Starts SDL's video subsystem when it is not running yet. False when there is no display.
bool DesktopDisplayMode(DisplayMode& mode);
bool CurrentDisplayMode(DisplayMode& mode);

} // namespace platform
