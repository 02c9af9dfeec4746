/*
 * Draws textured quads through OpenGL 3.3 by collecting them in one shared batch. Draw appends
 * vertices, and Flush sends them when the texture or blend changes, the buffer is full, or another
 * operation needs the earlier quads finished first. A single State holds the GL objects, the batch
 * and the current surface; GpuTexture and the gpu functions all work on it. Init needs a current
 * GL context and must come before textures are created, and textures should be destroyed before
 * Shutdown. Drawing goes to a bound render target, which PresentToWindow then copies to the
 * window.
 */
#include "platform/Gpu.h"

#include "platform/Image.h"
#include "platform/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Init describes this layout to GL by field offsets, so a changed field needs a matching attribute
// there. The clamp is repeated in each vertex so that quads with different clamps can share a
// batch.
struct Vertex {
    float x, y, u, v;
    Color color;
    float clampU0, clampV0, clampU1, clampV1;
};

// Room for 1024 quads. It must stay a multiple of 4, as the index buffer is built per quad.
constexpr std::size_t kBatchVertices = 4096;

// Maps pixels with y pointing down to clip space with y pointing up. On a 1024x768 surface, the
// pixel position (512, 0) becomes (0, 1), the middle of the top edge.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 inPos;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec4 inClamp;
uniform vec2 surfaceSize;
out vec2 uv;
out vec4 color;
out vec4 clampRect;
void main() {
    gl_Position = vec4(inPos.x / surfaceSize.x * 2.0 - 1.0, 1.0 - inPos.y / surfaceSize.y * 2.0, 0.0, 1.0);
    uv = inUv;
    color = inColor;
    clampRect = inClamp;
}
)";

// The coordinate is clamped before sampling, and the texel is multiplied by the corner colour.
// Fully transparent results are dropped and leave the surface untouched.
const char* kFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 color;
in vec4 clampRect;
uniform sampler2D picture;
out vec4 fragColor;
void main() {
    vec4 c = texture(picture, clamp(uv, clampRect.xy, clampRect.zw)) * color;
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The waiting vertices all belong to this texture, blend and surface, so none of the three may
// change while the batch holds quads. The texture and surface pointers are borrowed; GpuTexture's
// destructor clears them.
struct State {
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint surfaceSizeLocation = -1;
    std::vector<Vertex> batch;
    GpuTexture* texture = nullptr;
    int blend = kBlendNormal;
    GpuTexture* surface = nullptr;
};

State& S() {
    static State state;
    return state;
}

// Returns the shader even when compiling failed; linking then fails, and Init reports that to its
// caller.
GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log(std::string("Shader compile failed: ") + info);
    }
    return shader;
}

void ApplyBlend(int blend) {
    if (blend == kBlendAdd)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Changes GL's binding only, not State's surface, so callers can use it to restore the recorded
// surface after a detour. A null target binds the window's framebuffer and leaves viewport and
// surfaceSize as they were.
void ApplySurface(GpuTexture* target) {
    auto& s = S();
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->Framebuffer() : 0);
    if (target) {
        glViewport(0, 0, target->Width(), target->Height());
        glUniform2f(s.surfaceSizeLocation, static_cast<float>(target->Width()),
                    static_cast<float>(target->Height()));
    }
}

} // namespace

std::unique_ptr<GpuTexture> GpuTexture::Create(int width, int height, const std::uint8_t* bgra,
                                               bool renderTarget) {
    if (!gpu::Available() || width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return nullptr;
    gpu::Flush();
    std::unique_ptr<GpuTexture> t(new GpuTexture());
    t->width_ = width;
    t->height_ = height;
    glGenTextures(1, &t->id_);
    // This binding need not be undone, because Flush binds the batch's own texture before drawing.
    glBindTexture(GL_TEXTURE_2D, t->id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, renderTarget ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, renderTarget ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Input is B, G, R, A and GL reorders it. With null data the content is undefined, which is
    // why a new render target is cleared below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    if (renderTarget) {
        glGenFramebuffers(1, &t->fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id_, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Creation may happen in the middle of a frame, so drawing is pointed back at the current
        // surface.
        ApplySurface(S().surface);
        if (!complete) {
            Log("Render target of " + std::to_string(width) + "x" + std::to_string(height) +
                " could not be made");
            // Dropping the pointer runs the destructor, which deletes both the framebuffer and the
            // texture.
            return nullptr;
        }
        if (!bgra) {
            // A new target starts transparent black.
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            ApplySurface(S().surface);
        }
    }
    return t;
}

// Quads that still use this texture, or wait to be drawn onto it, are drawn before its GL names
// are deleted. Once the drawing layer is down no GL call is made.
GpuTexture::~GpuTexture() {
    if (!gpu::Available()) return;
    auto& s = S();
    if (s.texture == this || s.surface == this) gpu::Flush();
    if (s.texture == this) s.texture = nullptr;
    if (s.surface == this) s.surface = nullptr;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (id_) glDeleteTextures(1, &id_);
}

namespace gpu {

bool Available() {
    return S().ready;
}

std::string RendererName() {
    if (!SDL_GL_GetCurrentContext()) return {};
    const auto* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool Init() {
    auto& s = S();
    if (s.ready) return true;
    s.program = glCreateProgram();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(s.program, vs);
    glAttachShader(s.program, fs);
    glLinkProgram(s.program);
    // The program keeps attached shaders alive, so they can be marked for deletion here and vanish
    // with it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log("Drawing program could not be linked");
        glDeleteProgram(s.program);
        s.program = 0;
        return false;
    }
    glUseProgram(s.program);
    s.surfaceSizeLocation = glGetUniformLocation(s.program, "surfaceSize");
    glUniform1i(glGetUniformLocation(s.program, "picture"), 0);

    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, kBatchVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    // The packed colour is read as four bytes and normalised, so 255 reaches the shader as 1.0.
    // This relies on the R, G, B, A byte order in memory.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, clampU0)));
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    // Two triangles per quad: TL TR BR, TL BR BL.
    std::vector<GLuint> indices;
    // The second quad gets 4 5 6 and 4 6 7. The pattern never changes, so the indices are uploaded
    // once.
    for (GLuint q = 0; q < kBatchVertices / 4; ++q)
        for (GLuint i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + i);
    glGenBuffers(1, &s.ibo);
    // The vertex array records this binding, so it has to be bound at this point; Flush then needs
    // no index buffer call.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    ApplyBlend(kBlendNormal);
    glActiveTexture(GL_TEXTURE0);
    s.batch.reserve(kBatchVertices);
    s.ready = true;
    return true;
}

// Waiting quads are discarded, not drawn. Resetting State to its defaults lets Init build
// everything anew.
void Shutdown() {
    auto& s = S();
    if (!s.ready) return;
    s.batch.clear();
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    glDeleteVertexArrays(1, &s.vao);
    glDeleteProgram(s.program);
    s = State{};
}

void BindSurface(GpuTexture* target) {
    if (!Available()) return;
    // The waiting quads belong to the old surface and must be drawn while it is still bound.
    Flush();
    S().surface = target;
    ApplySurface(target);
}

GpuTexture* BoundSurface() {
    return S().surface;
}

void Clear(Color color) {
    if (!Available()) return;
    Flush();
    // Red comes from the low byte: 0xFF0000FF clears to opaque red.
    glClearColor((color & 255) / 255.0f, ((color >> 8) & 255) / 255.0f, ((color >> 16) & 255) / 255.0f,
                 ((color >> 24) & 255) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Draw(GpuTexture* texture, const Quad& c, const std::array<Point2f, 4>& uv, const ColorSet& colors,
          int blend, const ClampRect& clamp) {
    auto& s = S();
    // Without a bound surface the quad is dropped; quads are not batched for the window itself.
    if (!s.ready || !texture || !s.surface) return;
    // Sampling a texture while rendering into it is undefined in GL.
    if (texture == s.surface) {
        LogOnce("A render target cannot be drawn into itself");
        return;
    }
    if (texture != s.texture || blend != s.blend || s.batch.size() + 4 > kBatchVertices) {
        // Flush draws with the stored texture and blend, so it has to run before they are
        // replaced.
        Flush();
        s.texture = texture;
        s.blend = blend;
    }
    for (int i = 0; i < 4; ++i)
        s.batch.push_back(
            {c[i].x, c[i].y, uv[i].x, uv[i].y, colors[i], clamp.u0, clamp.v0, clamp.u1, clamp.v1});
}

void Flush() {
    auto& s = S();
    if (!s.ready || s.batch.empty()) return;
    if (s.texture && s.surface) {
        glBindTexture(GL_TEXTURE_2D, s.texture->Id());
        ApplyBlend(s.blend);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.batch.size() * sizeof(Vertex)),
                        s.batch.data());
        // Four vertices make six indices: two quads, 8 vertices, are drawn with 12.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.batch.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    }
    // Emptied even if texture or surface was missing, so stale quads cannot turn up in a later
    // batch.
    s.batch.clear();
}

// Returns an empty vector when the layer is down or the target is null or has no framebuffer.
std::vector<std::uint8_t> ReadPixels(GpuTexture* target) {
    std::vector<std::uint8_t> out;
    if (!Available() || !target || !target->Framebuffer()) return out;
    Flush();
    const int w = target->Width(), h = target->Height();
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // Puts the read binding back on the current surface; the draw binding was never touched.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, S().surface ? S().surface->Framebuffer() : 0);
    // GL gives the bottom row first.
    out.resize(raw.size());
    // Rows are copied in reverse: with a height of 3, output row 0 comes from raw row 2.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(h - 1 - y) * row],
                    row);
    return out;
}

void PresentToWindow(GpuTexture* backBuffer, int windowWidth, int windowHeight, int x, int y, int w, int h) {
    if (!Available() || !backBuffer) return;
    Flush();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // The whole window is cleared first, so parts outside the rectangle show black bars.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer->Framebuffer());
    // Both framebuffers count rows from the bottom, so the rectangle flips only its y origin.
    const int y0 = windowHeight - (y + h);
    // At equal size pixels are copied exactly; only a scaled picture is filtered.
    const bool sameSize = w == backBuffer->Width() && h == backBuffer->Height();
    // In a window 1080 high, a rectangle at y 100 with height 768 starts at y0 212, counted from
    // the bottom.
    glBlitFramebuffer(0, 0, backBuffer->Width(), backBuffer->Height(), x, y0, x + w, y0 + h,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // Brings back the surface's framebuffer and viewport, both changed above, so drawing can go on
    // after the present.
    ApplySurface(S().surface);
}

} // namespace gpu
} // namespace platform
