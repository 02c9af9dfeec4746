#pragma once
// TAsphyreCanvas: the draw routines of the sprite engine's draw modes. Every routine takes positions and
// sizes on the 1024 x 768 virtual screen and hands one quad in device pixels to the 2D base, scaled by
// the current screen mode.
#include "platform/Color.h"
#include "platform/Draw2D.h"

#include <array>
#include <functional>

namespace platform {
class Image;
}

// Four points on the virtual screen in quad order: top-left, top-right, bottom-right, bottom-left.
using TPoint4 = std::array<platform::Point2f, 4>;

// Draws the free-play level previews again; their render targets do not survive a lost device. The
// free-play menu sets it.
extern std::function<void()> RerenderLevelPreviewsHook;

class TAsphyreCanvas : public platform::Draw2D {
public:
    // Device notices: the pending quads are drawn out (261, 513), and once a lost device is restored
    // (259) the free-play previews are rendered again.
    void HandleNotice(int notice);

    // The current screen mode's scale (SX, SY), read from the scale table at every draw.
    double SX() const;
    double SY() const;

    // Top-left at (x, y), the pattern's size times (scaleX, scaleY). With centre 1 the scaled rectangle
    // stays centred on where the unscaled pattern would lie; any centre other than 0 or 1 draws nothing.
    void DrawScaled(platform::Image* image, double x, double y, int pattern, double scaleX, double scaleY,
                    int centre, platform::Color colour, bool mirror, bool flip, int blend);
    void DrawScaledColors(platform::Image* image, double x, double y, int pattern, double scaleX,
                          double scaleY, int centre, const platform::ColorSet& colours, bool mirror,
                          bool flip, int blend);
    // The pattern's centre at (x, y), scaled, then rotated by angle (radians).
    void DrawRotated(platform::Image* image, double x, double y, int pattern, double angle, double scaleX,
                     double scaleY, platform::Color colour, bool mirror, bool flip, int blend);
    // The pattern stretched onto four virtual-screen points.
    void DrawQuad(platform::Image* image, const TPoint4& points, int pattern,
                  const platform::ColorSet& colours, bool mirror, bool flip, int blend);
    // As DrawRotated with one scale and already in device pixels: the caller applies the screen mode.
    void DrawImageRotated(platform::Image* image, double x, double y, int pattern, double angle, double scale,
                          platform::Color colour, int blend);

    // A pattern (or a source rectangle of it) drawn into a device-pixel rectangle; the sprite draw modes
    // that work on source regions use it.
    void DrawRegion(platform::Image* image, double left, double top, double width, double height,
                    const platform::PatternRect& region, const platform::ColorSet& colours, int blend);
};

// Whether a pattern index can be drawn from the image (a missing image or a pattern out of range draws
// nothing).
bool CanDrawPattern(const platform::Image* image, int pattern);
