/*
 * Owns the SDL window with its GL context and feeds SDL's input to the form. Three sizes are kept
 * apart: the back buffer the game draws to, the window size in which SDL reports the mouse, and
 * the drawable in pixels. PresentRect fits the first into the last, and MapToBackBuffer undoes
 * that for mouse positions. PumpAll takes events from SDL's queue and Translate calls the form
 * directly, so handlers run inside the pump. Before Create, the methods that need a window or
 * context do nothing or fall back on the back-buffer size.
 */
#include "platform/Window.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace platform {

Window::~Window() {
    Destroy();
}

bool Window::Create(const std::string& title, int width, int height) {
    // A second call keeps the existing window and ignores the new title and size.
    if (window_) return true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    bufferWidth_ = width;
    bufferHeight_ = height;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log(std::string("Window could not be created: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log(std::string("GL context could not be created: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        // Cleared so that Valid() reports false and a later Create can try again.
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    return true;
}

// The context goes before the window it was made for. Clearing both pointers lets the destructor
// run after an explicit Destroy without freeing anything twice.
void Window::Destroy() {
    if (textInput_) StopTextInput();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// rgba must hold width * height * 4 bytes. The surface only borrows these pixels, and SDL copies
// the icon, so the caller keeps ownership and may release them after the call.
void Window::SetIcon(const std::uint8_t* rgba, int width, int height) {
    if (!window_ || !rgba) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void Window::SetClientSize(int width, int height) {
    // Stored even without a window or in full screen; SetFullScreen applies the stored size when
    // it returns to a window.
    bufferWidth_ = width;
    bufferHeight_ = height;
    if (!window_ || fullScreen_) return;
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::SetFullScreen(bool fullScreen) {
    if (!window_ || fullScreen == fullScreen_) return;
    // Must change before the SetClientSize call below, which leaves the window alone while
    // fullScreen_ is set.
    fullScreen_ = fullScreen;
    // This mode keeps the desktop's resolution, so the back buffer is scaled by PresentRect
    // instead of the display being switched.
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) SetClientSize(bufferWidth_, bufferHeight_);
}

void Window::Show() {
    if (window_) SDL_ShowWindow(window_);
}

void Window::Raise() {
    if (!window_) return;
    // A minimized window has to be restored first; showing and raising alone would not bring it
    // back.
    if (Minimized()) SDL_RestoreWindow(window_);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::Minimize() {
    if (window_) SDL_MinimizeWindow(window_);
}

void Window::Restore() {
    if (window_) SDL_RestoreWindow(window_);
}

bool Window::Focused() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
}

bool Window::Minimized() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED);
}

void Window::ShowSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Acts on the current GL context, so a call before Create has no effect and is not remembered.
void Window::SetVSync(bool on) {
    if (context_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::StartTextInput() {
    SDL_StartTextInput();
    textInput_ = true;
}

void Window::StopTextInput() {
    SDL_StopTextInput();
    textInput_ = false;
}

int Window::ClientWidth() const {
    int w = bufferWidth_, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::ClientHeight() const {
    int w = 0, h = bufferHeight_;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// A 1024x768 buffer in a 1920x1080 drawable gets the smaller scale, 1.40625, and so the rectangle
// 240, 0, 1440, 1080 with bars left and right.
SDL_Rect Window::PresentRect() const {
    int dw = bufferWidth_, dh = bufferHeight_;
    if (window_) SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) return {0, 0, bufferWidth_, bufferHeight_};
    // Keep the back buffer's aspect, centred; a window of the buffer's own size shows it 1:1.
    const double scale =
        std::min(static_cast<double>(dw) / bufferWidth_, static_cast<double>(dh) / bufferHeight_);
    const int w = static_cast<int>(bufferWidth_ * scale + 0.5);
    const int h = static_cast<int>(bufferHeight_ * scale + 0.5);
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

// The result is not clamped: a position over the bars comes out negative or beyond the buffer, and
// callers must test for it.
void Window::MapToBackBuffer(int wx, int wy, int& bx, int& by) const {
    int ww = bufferWidth_, wh = bufferHeight_, dw = bufferWidth_, dh = bufferHeight_;
    if (window_) {
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
    }
    // Window units become drawable pixels first, because PresentRect is in pixels and the two
    // differ on high-DPI displays. With a 960-wide window, a 1920x1080 drawable and a 1024x768
    // buffer, wx 480 becomes pixel 960 and then (960 - 240) * 1024 / 1440 = 512.
    const double px = ww > 0 ? wx * static_cast<double>(dw) / ww : wx;
    const double py = wh > 0 ? wy * static_cast<double>(dh) / wh : wy;
    const SDL_Rect r = PresentRect();
    // Floor, not truncation: a position just left of or above the picture stays outside it.
    bx = r.w > 0 ? static_cast<int>(std::floor((px - r.x) * bufferWidth_ / r.w)) : wx;
    by = r.h > 0 ? static_cast<int>(std::floor((py - r.y) * bufferHeight_ / r.h)) : wy;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

namespace {
// Any button other than right or middle, side buttons included, counts as left.
MouseButton ToButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return MouseButton::Left;
    }
}
} // namespace

// Positions are mapped before the form sees them. The only state carried from press to release is
// releaseIsDouble_, which concerns the left button alone.
bool EventTranslator::Translate(const SDL_Event& e) {
    int x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        window_.MapToBackBuffer(e.motion.x, e.motion.y, x, y);
        form_.MouseMove(x, y);
        return true;
    case SDL_MOUSEBUTTONDOWN: {
        window_.MapToBackBuffer(e.button.x, e.button.y, x, y);
        const MouseButton button = ToButton(e.button.button);
        // An even click count is the second press of a double click (a third press starts afresh).
        const bool isDouble = button == MouseButton::Left && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        // Kept for the matching release, which must not send a Click after a DblClick. Other
        // buttons leave it untouched, so a right press in between does not lose it.
        if (button == MouseButton::Left) releaseIsDouble_ = isDouble;
        if (isDouble) form_.DblClick();
        form_.MouseDown(button, x, y);
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        window_.MapToBackBuffer(e.button.x, e.button.y, x, y);
        const MouseButton button = ToButton(e.button.button);
        if (button == MouseButton::Left) {
            // Tested in back-buffer coordinates, so a release over the bars beside the picture
            // gives no Click, though MouseUp still follows.
            const bool inside =
                x >= 0 && y >= 0 && x < window_.BackBufferWidth() && y < window_.BackBufferHeight();
            if (!releaseIsDouble_ && inside) form_.Click();
            releaseIsDouble_ = false;
        }
        form_.MouseUp(button, x, y);
        return true;
    }
    case SDL_KEYDOWN:
        form_.KeyDown(e.key.keysym.sym, e.key.repeat != 0);
        return true;
    case SDL_KEYUP:
        form_.KeyUp(e.key.keysym.sym);
        return true;
    case SDL_TEXTINPUT:
        form_.TextInput(e.text.text);
        return true;
    case SDL_DISPLAYEVENT:
        form_.DisplayChanged();
        return true;
    case SDL_QUIT:
        // Set before the form is called, so its close handler can already tell a quit from a plain
        // window close through QuitSeen.
        quitSeen_ = true;
        form_.CloseRequested();
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            form_.Activate();
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            form_.Deactivate();
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            form_.Minimized();
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            form_.Restored();
            return true;
        case SDL_WINDOWEVENT_ENTER:
            form_.MouseEnter();
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            form_.MouseLeave();
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            // By default SDL also posts SDL_QUIT when its last window is closed, so one close can
            // reach CloseRequested twice.
            form_.CloseRequested();
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

// Runs until the queue is empty, including events that handlers add meanwhile; events Translate
// does not know are dropped.
void EventTranslator::PumpAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
}

} // namespace platform
