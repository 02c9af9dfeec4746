/*
 * Ties the window, the GL drawing layer and an off-screen back buffer into one device. Initialize
 * brings up the drawing layer and creates the buffer; after that a frame is Render, which draws
 * into the buffer, followed by PresentBackBuffer, which copies it to the window and swaps.
 * Listeners hear of each change of state through Notify, in the order they were added.
 * RenderTargets borrows the same device and switches the drawing surface for the length of a
 * handler.
 */
#include "platform/Device.h"

#include "platform/Gpu.h"
#include "platform/Log.h"
#include "platform/Window.h"

namespace platform {

Device::Device(Window& window) : window_(window) {}

Device::~Device() {
    if (initialized_) Finalize();
}

void Device::AddNoticeListener(std::function<void(int)> listener) {
    listeners_.push_back(std::move(listener));
}

void Device::Notify(int notice) {
    for (auto& listener : listeners_) listener(notice);
}

// The old buffer goes first, so two never exist at once. On failure backBuffer_ stays null, which
// Render and PresentBackBuffer check for.
bool Device::CreateBackBuffer() {
    backBuffer_.reset();
    backBuffer_ = GpuTexture::Create(width_, height_, nullptr, true);
    return backBuffer_ != nullptr;
}

bool Device::Initialize() {
    if (initialized_) return true;
    if (!window_.Valid() || !gpu::Init()) return false;
    window_.SetClientSize(width_, height_);
    window_.SetFullScreen(!windowed);
    window_.SetVSync(vsync);
    // Without a back buffer the drawing layer is taken down again, so a later Initialize starts
    // from the beginning.
    if (!CreateBackBuffer()) {
        gpu::Shutdown();
        return false;
    }
    // Set before the notice and the callback, because both may use calls that test Initialized,
    // such as RenderOn.
    initialized_ = true;
    Notify(kNoticeInitialized);
    if (OnInitialize && !OnInitialize()) return false;
    return true;
}

// The callback and listeners run while GL objects can still be freed. The back buffer must also go
// before Shutdown, since a texture's destructor deletes nothing once the drawing layer is down.
void Device::Finalize() {
    if (!initialized_) return;
    if (OnFinalize) OnFinalize();
    Notify(kNoticeFinalized);
    backBuffer_.reset();
    gpu::Shutdown();
    initialized_ = false;
}

bool Device::Reset() {
    if (!initialized_) return false;
    Notify(kNoticeLost);
    const bool ok = ResetParameters();
    // Restored is sent only when a new back buffer exists; after a failure listeners have heard
    // only the lost notice.
    if (ok) Notify(kNoticeRestored);
    return ok;
}

bool Device::ResetParameters() {
    if (!initialized_) return false;
    window_.SetClientSize(width_, height_);
    window_.SetFullScreen(!windowed);
    window_.SetVSync(vsync);
    const bool ok = CreateBackBuffer();
    // Counts failed resets too.
    ++resetCount_;
    return ok;
}

void Device::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (initialized_) Reset();
}

void Device::Render(Color clearColor, bool clear) {
    if (!initialized_ || !backBuffer_) return;
    gpu::BindSurface(backBuffer_.get());
    if (clear) gpu::Clear(clearColor);
    if (OnRender) OnRender();
    gpu::Flush();
}

PresentResult Device::PresentBackBuffer() {
    // An injected result replaces the whole present: nothing is copied or swapped for it.
    if (!injectedPresents_.empty()) {
        const auto result = injectedPresents_.front();
        injectedPresents_.pop_front();
        return result;
    }
    if (!initialized_ || !backBuffer_) return PresentResult::InvalidCall;
    const SDL_Rect r = window_.PresentRect();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_.Handle(), &dw, &dh);
    gpu::PresentToWindow(backBuffer_.get(), dw, dh, r.x, r.y, r.w, r.h);
    window_.Swap();
    gpu::BindSurface(backBuffer_.get());
    return PresentResult::Ok;
}

CooperativeLevel Device::TestCooperativeLevel() {
    if (!injectedLevels_.empty()) {
        const auto level = injectedLevels_.front();
        injectedLevels_.pop_front();
        return level;
    }
    return CooperativeLevel::NotReset;
}

std::vector<std::uint8_t> Device::ReadBackBuffer() const {
    return gpu::ReadPixels(backBuffer_.get());
}

void Device::InjectPresentResults(std::vector<PresentResult> results) {
    injectedPresents_.insert(injectedPresents_.end(), results.begin(), results.end());
}

void Device::InjectCooperativeLevels(std::vector<CooperativeLevel> levels) {
    injectedLevels_.insert(injectedLevels_.end(), levels.begin(), levels.end());
}

RenderTargets::RenderTargets(Device& device) : device_(device) {}
RenderTargets::~RenderTargets() = default;

// Stops at the first failure, but targets already placed by this call stay.
bool RenderTargets::Add(int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        auto target = GpuTexture::Create(width, height, nullptr, true);
        if (!target) return false;
        // A freed slot is reused before the list grows.
        bool placed = false;
        // With slots A, empty, C, adding two fills slot 1 and appends slot 3.
        for (auto& slot : targets_)
            if (!slot) {
                slot = std::move(target);
                placed = true;
                break;
            }
        if (!placed) targets_.push_back(std::move(target));
    }
    return true;
}

GpuTexture* RenderTargets::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return targets_[static_cast<std::size_t>(index)].get();
}

void RenderTargets::Remove(int index) {
    if (index >= 0 && index < Count()) targets_[static_cast<std::size_t>(index)].reset();
}

void RenderTargets::Clear() {
    targets_.clear();
}

bool RenderTargets::RenderOn(int index, Color clearColor, bool clear, const std::function<void()>& handler) {
    GpuTexture* target = Item(index);
    if (!target || !device_.Initialized()) return false;
    // Remembering the surface lets this run inside OnRender: drawing continues on the back buffer
    // afterwards.
    GpuTexture* previous = gpu::BoundSurface();
    gpu::BindSurface(target);
    if (clear) gpu::Clear(clearColor);
    if (handler) handler();
    gpu::BindSurface(previous);
    return true;
}

} // namespace platform
