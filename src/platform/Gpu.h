#pragma once
// The GL side of the drawing layer: textures (pictures and render targets), the quad batch and the
// current drawing surface. Everything here works only while a device has made its context current;
// without one, textures are not created and nothing is drawn (the recorder still sees every quad).
#include "platform/Color.h"
#include "platform/Draw2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GpuTexture {
public:
    // A picture from B,G,R,A rows (top row first), or an empty render target when bgra is null and
    // renderTarget is set. Null when there is no GL context or the size is not allowed.
    static std::unique_ptr<GpuTexture> Create(int width, int height, const std::uint8_t* bgra,
                                              bool renderTarget);
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Id() const { return id_; }
    unsigned Framebuffer() const { return fbo_; }
    // Render targets hold their rows bottom-up, as GL draws them.
    bool BottomUp() const { return fbo_ != 0; }

private:
    GpuTexture() = default;
    int width_ = 0, height_ = 0;
    unsigned id_ = 0, fbo_ = 0;
};

namespace gpu {

bool Available();
// The GL renderer of the current context (for the log), empty without one.
std::string RendererName();
bool Init();
void Shutdown();

// Makes a render target (or the back buffer) the drawing surface; device pixels, origin top-left.
void BindSurface(GpuTexture* target);
GpuTexture* BoundSurface();
void Clear(Color color);
// Texture coordinates are held inside this rectangle (u0, v0, u1, v1).
struct ClampRect {
    float u0, v0, u1, v1;
};
constexpr ClampRect kNoClamp{-1e9f, -1e9f, 1e9f, 1e9f};
// Queues one quad; uv are texture coordinates in the same corner order.
void Draw(GpuTexture* texture, const Quad& corners, const std::array<Point2f, 4>& uv, const ColorSet& colors,
          int blend, const ClampRect& clamp = kNoClamp);
void Flush();
// Pixels of a render target as R,G,B,A rows, top row first.
std::vector<std::uint8_t> ReadPixels(GpuTexture* target);
// Shows a render target in the window's default framebuffer inside the given rectangle.
void PresentToWindow(GpuTexture* backBuffer, int windowWidth, int windowHeight, int x, int y, int w, int h);

} // namespace gpu
} // namespace platform
