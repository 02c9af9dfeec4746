#pragma once
// TAsphyre2D: the one drawing primitive of the game, a textured quad with corner colours and a blend
// operation, batched until the texture or the blend changes.
#include "platform/Color.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Image;
class GpuTexture;

struct Point2f {
    float x = 0, y = 0;
};
// Device-pixel corners in the order top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<Point2f, 4>;

// Blend operation codes of the game.
constexpr int kBlendNormal = 1284; // src * a + dst * (1 - a)
constexpr int kBlendAdd = 260;     // src * a + dst

// The pattern record: which pattern, an optional source rectangle inside it (all 0 = whole pattern;
// it may reach outside the pattern, textures repeat), vertical flip and horizontal mirror.
struct PatternRect {
    int pattern = 0;
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    bool flip = false;
    bool mirror = false;
};

// One drawn quad as the recording hook sees it.
struct RecordedQuad {
    std::string image;
    int pattern = 0;
    Quad corners{};
    ColorSet colors{};
    int blend = kBlendNormal;
};

class Draw2D {
public:
    // Draws one pattern (or part of it) of an image onto the quad. A null image or a pattern out of
    // range draws nothing.
    void TexMap(Image* image, const Quad& corners, const ColorSet& colors, const PatternRect& pattern,
                int blend);
    // Draws a whole texture (a render target) onto the quad.
    void TexMapTexture(GpuTexture* texture, const Quad& corners, const ColorSet& colors, int blend);

    // Notices from the device: 261 and 513 draw out the pending quads.
    void HandleNotice(int notice);
    void Flush();

    // Test hook: every quad handed over is also reported here (image name, pattern, corners, colours).
    void SetRecorder(std::function<void(const RecordedQuad&)> recorder) { recorder_ = std::move(recorder); }

private:
    std::function<void(const RecordedQuad&)> recorder_;
};

} // namespace platform
