#pragma once
// TAsphyreCanvas: the draw routines of the sprite engine's draw modes. Every routine takes positions and
// sizes on the 1024 x 768 virtual screen and hands one quad in device pixels to the 2D base, scaled by
// the current screen mode.
#include "platform/Color.h"
#include "platform/Draw2D.h"

#include <array>

namespace platform {
class Image;
}

// Four points on the virtual screen in quad order: top-left, top-right, bottom-right, bottom-left.
using TPoint4 = std::array<platform::Point2f, 4>;

class TAsphyreCanvas : public platform::Draw2D {
public:
    // The current screen mode's scale (SX, SY).
    double SX() const { return sx_; }
    double SY() const { return sy_; }
    void SetScreenScale(double sx, double sy) {
        sx_ = sx;
        sy_ = sy;
    }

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

private:
    double sx_ = 1.0, sy_ = 1.0;
};

// Whether a pattern index can be drawn from the image (a missing image or a pattern out of range draws
// nothing).
bool CanDrawPattern(const platform::Image* image, int pattern);
