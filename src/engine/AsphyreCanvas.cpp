/*
 * Turns sprite draw calls into textured quads and hands them to TexMap. DrawScaled,
 * DrawScaledColors, DrawRotated and DrawQuad take logical coordinates and multiply them by the
 * current screen scale, while DrawImageRotated and DrawRegion use their coordinates as they come.
 * Every draw call passes CanDrawPattern first, so a null image or a pattern number out of range
 * draws nothing. The canvas also forwards the restored notice to a hook that renders the level
 * previews again.
 */
#include "engine/AsphyreCanvas.h"

#include "engine/EngineMath.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "shell/ScreenModesUnit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Point2f;

namespace {

// Corners run top left, top right, bottom right, bottom left. RotatedQuad keeps the same order, so
// per-corner colours and texture corners line up in both.
platform::Quad RectQuad(double left, double top, double width, double height) {
    const auto l = static_cast<float>(left), t = static_cast<float>(top);
    const auto r = static_cast<float>(left + width), b = static_cast<float>(top + height);
    return {Point2f{l, t}, Point2f{r, t}, Point2f{r, b}, Point2f{l, b}};
}

platform::PatternRect WholePattern(int pattern, bool mirror, bool flip) {
    platform::PatternRect rect;
    rect.pattern = pattern;
    rect.mirror = mirror;
    rect.flip = flip;
    return rect;
}

// The pattern rectangle's corners about its centre, scaled per axis, rotated, then moved to (cx, cy).
platform::Quad RotatedQuad(double cx, double cy, double width, double height, double kx, double ky,
                           double angle) {
    const double hw = width / 2.0, hh = height / 2.0;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const double c = std::cos(angle), s = std::sin(angle);
    platform::Quad quad;
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before rotation, along the pattern's own axes, so the result stays a
        // rectangle even when kx and ky differ. With y pointing down, a positive angle turns
        // clockwise: for a 10 x 20 pattern at scale 1 and a quarter turn, the top right corner (5,
        // -10) goes to (10, 5).
        const double px = corners[i][0] * kx, py = corners[i][1] * ky;
        quad[i] = Point2f{static_cast<float>(cx + px * c - py * s), static_cast<float>(cy + px * s + py * c)};
    }
    return quad;
}

} // namespace

// Optional: while it is empty, a restored notice gets only the base class's handling.
std::function<void()> RerenderLevelPreviewsHook;

void TAsphyreCanvas::HandleNotice(int notice) {
    // The base class goes first, so its own handling of the notice is done before the hook starts
    // to render.
    platform::Draw2D::HandleNotice(notice);
    if (notice == platform::kNoticeRestored && RerenderLevelPreviewsHook) RerenderLevelPreviewsHook();
}

double TAsphyreCanvas::SX() const {
    return CurrentScaleX();
}
double TAsphyreCanvas::SY() const {
    return CurrentScaleY();
}

bool CanDrawPattern(const platform::Image* image, int pattern) {
    return image != nullptr && pattern >= 0 && pattern < image->PatternCount();
}

void TAsphyreCanvas::DrawScaled(platform::Image* image, double x, double y, int pattern, double scaleX,
                                double scaleY, int centre, platform::Color colour, bool mirror, bool flip,
                                int blend) {
    DrawScaledColors(image, x, y, pattern, scaleX, scaleY, centre, platform::Uniform(colour), mirror, flip,
                     blend);
}

void TAsphyreCanvas::DrawScaledColors(platform::Image* image, double x, double y, int pattern, double scaleX,
                                      double scaleY, int centre, const platform::ColorSet& colours,
                                      bool mirror, bool flip, int blend) {
    // Only 0 (x and y are the top left corner) and 1 (scale about the middle of the unscaled
    // pattern) are accepted; any other centre value draws nothing.
    if ((centre != 0 && centre != 1) || !CanDrawPattern(image, pattern)) return;
    const double sx = SX(), sy = SY();
    const double patternW = image->PatternWidth() * sx, patternH = image->PatternHeight() * sy;
    double left = x * sx, top = y * sy;
    // The size is whole device pixels; the position is not rounded.
    const double width = RoundToEven(image->PatternWidth() * scaleX * sx);
    const double height = RoundToEven(image->PatternHeight() * scaleY * sy);
    // Moves the corner by half the size difference so that the middle stays put: a 100 pixel
    // pattern at scale 0.5 and screen scale 1 is 50 wide and starts 25 further right. At scale 1
    // the shift is skipped, because the rounding alone would cause one: 33 pixels at screen scale
    // 0.75 are 24.75, rounded to 25, a shift of -0.125.
    if (centre == 1 && (scaleX != 1.0 || scaleY != 1.0)) {
        left += (patternW - width) / 2.0;
        top += (patternH - height) / 2.0;
    }
    TexMap(image, RectQuad(left, top, width, height), colours, WholePattern(pattern, mirror, flip), blend);
}

void TAsphyreCanvas::DrawRotated(platform::Image* image, double x, double y, int pattern, double angle,
                                 double scaleX, double scaleY, platform::Color colour, bool mirror, bool flip,
                                 int blend) {
    if (!CanDrawPattern(image, pattern)) return;
    // Here x and y are the centre of the pattern, not its top left corner as in DrawScaled, and
    // the size is not rounded to whole pixels.
    const double sx = SX(), sy = SY();
    TexMap(image,
           RotatedQuad(x * sx, y * sy, image->PatternWidth(), image->PatternHeight(), scaleX * sx,
                       scaleY * sy, angle),
           platform::Uniform(colour), WholePattern(pattern, mirror, flip), blend);
}

void TAsphyreCanvas::DrawQuad(platform::Image* image, const TPoint4& points, int pattern,
                              const platform::ColorSet& colours, bool mirror, bool flip, int blend) {
    if (!CanDrawPattern(image, pattern)) return;
    const double sx = SX(), sy = SY();
    platform::Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad[i] = Point2f{static_cast<float>(points[i].x * sx), static_cast<float>(points[i].y * sy)};
    }
    TexMap(image, quad, colours, WholePattern(pattern, mirror, flip), blend);
}

void TAsphyreCanvas::DrawImageRotated(platform::Image* image, double x, double y, int pattern, double angle,
                                      double scale, platform::Color colour, int blend) {
    if (!CanDrawPattern(image, pattern)) return;
    // No screen scale is applied, so position and scale must already be in device pixels. One
    // scale serves both axes.
    TexMap(image, RotatedQuad(x, y, image->PatternWidth(), image->PatternHeight(), scale, scale, angle),
           platform::Uniform(colour), WholePattern(pattern, false, false), blend);
}

void TAsphyreCanvas::DrawRegion(platform::Image* image, double left, double top, double width, double height,
                                const platform::PatternRect& region, const platform::ColorSet& colours,
                                int blend) {
    if (!CanDrawPattern(image, region.pattern)) return;
    const double pw = image->PatternWidth(), ph = image->PatternHeight();
    // A region without a positive width and height is passed on whole. This also keeps the
    // divisions for kx and ky below away from zero.
    const bool sized = region.srcW > 0 && region.srcH > 0;
    const bool inside = region.srcX >= 0 && region.srcY >= 0 && region.srcX + region.srcW <= pw &&
                        region.srcY + region.srcH <= ph;
    // Only an unmirrored, unflipped region that crosses a pattern edge goes on to be split; the
    // others need just one quad.
    if (!sized || inside || region.mirror || region.flip || pw <= 0 || ph <= 0) {
        TexMap(image, RectQuad(left, top, width, height), colours, region, blend);
        return;
    }
    // A region past the pattern's edges repeats the pattern (scrolling bands, chains): one quad per
    // piece that lies inside one repeat. Pieces are capped so that a runaway region costs little.
    const double kx = width / region.srcW, ky = height / region.srcH;
    // Cuts one axis at the repeat borders. Start 50, length 100 and period 64 give (50, 14), (0,
    // 64) and (0, 22), which add up to 100.
    const auto pieces = [](double start, double length, double period) {
        std::vector<std::pair<double, double>> out; // (source start inside the pattern, length)
        double at = std::fmod(start, period);
        // fmod keeps the sign of start, so a region scrolled to -10 with period 64 gives -10 and
        // is moved to 54, the same place in the repeat.
        if (at < 0) at += period;
        // This left is the length still to cover, not the method's left edge. The 1e-6 limit
        // ignores a remainder that is only rounding error. The cap of 64 pieces per axis means at
        // most 64 * 64 = 4096 quads; what lies beyond it is not drawn.
        for (double left = length; left > 1e-6 && out.size() < 64;) {
            const double take = std::min(left, period - at);
            out.emplace_back(at, take);
            left -= take;
            at = 0;
        }
        return out;
    };
    double y = top;
    // In these loops sx and sy are source positions inside the pattern, not the screen scales of
    // the other methods.
    for (const auto& [sy, sh] : pieces(region.srcY, region.srcH, ph)) {
        double x = left;
        for (const auto& [sx, sw] : pieces(region.srcX, region.srcW, pw)) {
            platform::PatternRect piece = region;
            piece.srcX = float(sx);
            piece.srcY = float(sy);
            piece.srcW = float(sw);
            piece.srcH = float(sh);
            TexMap(image, RectQuad(x, y, sw * kx, sh * ky), colours, piece, blend);
            // Advances by the drawn width of the piece, so the next one starts where this one
            // ends: at kx = 2, a piece of 14 source pixels moves x by 28.
            x += sw * kx;
        }
        y += sh * ky;
    }
}
