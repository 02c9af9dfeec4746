#pragma once
// The game's one window (SDL2), its GL context and the translation of SDL's events into the main form's
// events, in the order the form gets them.
#include <SDL2/SDL.h>

#include <functional>
#include <string>

namespace platform {

enum class MouseButton { Left, Right, Middle };

// What the main form answers. Mouse positions are back-buffer pixels.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(MouseButton button, int x, int y) = 0;
    virtual void MouseUp(MouseButton button, int x, int y) = 0;
    virtual void Click() = 0;
    virtual void DblClick() = 0;
    virtual void KeyDown(SDL_Keycode key, bool repeat) = 0;
    virtual void KeyUp(SDL_Keycode key) = 0;
    virtual void TextInput(const std::string& utf8) = 0;
    virtual void MouseEnter() = 0;
    virtual void MouseLeave() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Minimized() = 0;
    virtual void Restored() = 0;
    virtual void CloseRequested() = 0;
    // The desktop's settings changed (a display was added, removed or turned).
    virtual void DisplayChanged() = 0;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window (hidden until Show) with a GL 3.3 core context.
    bool Create(const std::string& title, int width, int height);
    void Destroy();
    bool Valid() const { return window_ != nullptr; }

    void SetTitle(const std::string& title);
    void SetIcon(const std::uint8_t* rgba, int width, int height);
    // The back-buffer size: in a window the client area has this size, centred on the desktop.
    void SetClientSize(int width, int height);
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    void Show();
    void Raise();
    void Minimize();
    void Restore();
    bool Focused() const;
    bool Minimized() const;
    void ShowSystemCursor(bool show);
    void SetVSync(bool on);
    void StartTextInput();
    void StopTextInput();
    bool TextInputActive() const { return textInput_; }

    int ClientWidth() const;
    int ClientHeight() const;
    int BackBufferWidth() const { return bufferWidth_; }
    int BackBufferHeight() const { return bufferHeight_; }
    // Where the back buffer is shown inside the drawable (aspect kept, centred).
    SDL_Rect PresentRect() const;
    // Maps a window position to a back-buffer position.
    void MapToBackBuffer(int wx, int wy, int& bx, int& by) const;
    void Swap();

    SDL_Window* Handle() const { return window_; }
    std::uint32_t Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int bufferWidth_ = 1024, bufferHeight_ = 768;
    bool fullScreen_ = false;
    bool textInput_ = false;
};

// Turns SDL events into form events. Press → MouseDown; release → Click (inside the client area) then
// MouseUp; the second press of a double click → DblClick then MouseDown, its release → MouseUp only.
class EventTranslator {
public:
    EventTranslator(Window& window, FormEvents& form) : window_(window), form_(form) {}
    // Hands one event to the form; returns false for events it does not know.
    bool Translate(const SDL_Event& event);
    // Drains every pending SDL event.
    void PumpAll();
    // Called with SDL_QUIT (the system's close or log-off request).
    bool QuitSeen() const { return quitSeen_; }

private:
    Window& window_;
    FormEvents& form_;
    bool releaseIsDouble_ = false;
    bool quitSeen_ = false;
};

} // namespace platform
