/*
 * Turns a pattern of an image, or a whole render target, into one textured quad for the GPU batch.
 * The image supplies the page and the cell's position, from which texture coordinates and a
 * sampling clamp are worked out. A recorder, if set, sees the quad before any texture is looked
 * up.
 */
#include "platform/Draw2D.h"

#include "platform/Gpu.h"
#include "platform/Image.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Unknown codes fall back to normal, so the recorder and the batch see only the two known values.
int CheckedBlend(int blend) {
    if (blend == kBlendNormal || blend == kBlendAdd) return blend;
    LogOnce("Unknown blend operation " + std::to_string(blend) + ", drawn as normal alpha");
    return kBlendNormal;
}

} // namespace

void Draw2D::TexMap(Image* image, const Quad& corners, const ColorSet& colors, const PatternRect& pattern,
                    int blend) {
    if (!image) return;
    if (pattern.pattern < 0 || pattern.pattern >= image->PatternCount()) {
        LogOnce("Pattern " + std::to_string(pattern.pattern) + " of \"" + image->Name() +
                "\" is out of range");
        return;
    }
    blend = CheckedBlend(blend);
    // Reported even when the page turns out to have no texture and nothing is drawn.
    if (recorder_) recorder_({image->Name(), pattern.pattern, corners, colors, blend});

    const auto place = image->Place(pattern.pattern);
    GpuTexture* texture = image->Page(place.page);
    if (!texture) return;

    // Source rectangle in texels of the page. A whole pattern is sampled only inside its own cell (the
    // clamp keeps linear filtering off the neighbouring pattern); a source region may reach outside its
    // pattern, where the texture repeats.
    float sx = static_cast<float>(place.x), sy = static_cast<float>(place.y);
    float sw = static_cast<float>(image->PatternWidth()), sh = static_cast<float>(image->PatternHeight());
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // Half a texel in from each edge: a 64-wide cell at x 64 on a 256-wide page is limited to
    // 64.5/256 through 127.5/256.
    gpu::ClampRect clamp{(sx + 0.5f) / tw, (sy + 0.5f) / th, (sx + sw - 0.5f) / tw, (sy + sh - 0.5f) / th};
    // One non-zero field is enough to select a source region, so width and height must then be
    // given as well.
    if (pattern.srcW != 0 || pattern.srcH != 0 || pattern.srcX != 0 || pattern.srcY != 0) {
        sx += pattern.srcX;
        sy += pattern.srcY;
        sw = pattern.srcW;
        sh = pattern.srcH;
        clamp = gpu::kNoClamp;
    }
    float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
    // Only the corner coordinates swap; the clamp keeps its low-to-high order, which the shader's
    // clamp needs.
    if (pattern.mirror) std::swap(u0, u1);
    if (pattern.flip) std::swap(v0, v1);
    const std::array<Point2f, 4> uv{{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
    gpu::Draw(texture, corners, uv, colors, blend, clamp);
}

void Draw2D::TexMapTexture(GpuTexture* texture, const Quad& corners, const ColorSet& colors, int blend) {
    blend = CheckedBlend(blend);
    if (recorder_) recorder_({"<render target>", 0, corners, colors, blend});
    if (!texture) return;
    // Render targets lie bottom-up.
    const std::array<Point2f, 4> uv{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    gpu::Draw(texture, corners, uv, colors, blend);
}

void Draw2D::HandleNotice(int notice) {
    if (notice == 261 || notice == 513) Flush();
}

void Draw2D::Flush() {
    gpu::Flush();
}

} // namespace platform
