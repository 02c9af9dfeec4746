/*
 * Hand-built SDL events go through a translator here, and the tests check which form callbacks
 * come out, in what order and with what arguments. The recorder turns callbacks into short
 * strings, and Feed clears it, translates a batch and returns the strings, so an expectation sees
 * just its own batch. The translator lives for a whole test, so what it remembers from one batch
 * is still there for the next.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MouseButton;

namespace {

// Strings in one vector let a single comparison check kind, order and number of calls at once.
// Moves keep their position; for buttons it is dropped, so the tests do not check where a press
// was reported.
struct Recorder : platform::FormEvents {
    std::vector<std::string> calls;
    void MouseMove(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseDown(MouseButton b, int, int) override {
        // Whatever is not Left is written as rdown, so a middle button would read the same as the
        // right one.
        calls.push_back(b == MouseButton::Left ? "down" : "rdown");
    }
    void MouseUp(MouseButton b, int, int) override { calls.push_back(b == MouseButton::Left ? "up" : "rup"); }
    void Click() override { calls.push_back("click"); }
    void DblClick() override { calls.push_back("dblclick"); }
    void KeyDown(SDL_Keycode key, bool repeat) override {
        // The key's SDL name follows the prefix: a first press of Escape gives "key Escape", an
        // auto-repeat gives "repeat Escape".
        calls.push_back(std::string(repeat ? "repeat " : "key ") + SDL_GetKeyName(key));
    }
    void KeyUp(SDL_Keycode) override { calls.push_back("keyup"); }
    void TextInput(const std::string& text) override { calls.push_back("text " + text); }
    void MouseEnter() override { calls.push_back("enter"); }
    void MouseLeave() override { calls.push_back("leave"); }
    void Activate() override { calls.push_back("activate"); }
    void Deactivate() override { calls.push_back("deactivate"); }
    void Minimized() override { calls.push_back("minimized"); }
    void Restored() override { calls.push_back("restored"); }
    void CloseRequested() override { calls.push_back("close"); }
    void DisplayChanged() override { calls.push_back("display"); }
};

// SDL counts presses in clicks: 1 for a single press, 2 for the second press of a double click, 3
// for the next. The zeroed event leaves the fields not set here at 0.
SDL_Event Button(Uint32 type, int x, int y, int clicks, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

class EventTranslatorTest : public ::testing::Test {
protected:
    platform::Window window; // never opened: positions map one to one onto a 1024x768 back buffer
    Recorder form;
    // Built from window and form, so it must be declared after them: members are constructed in
    // declaration order and destroyed in reverse.
    platform::EventTranslator translator{window, form};
    std::vector<std::string> Feed(std::initializer_list<SDL_Event> events) {
        form.calls.clear();
        for (const auto& e : events) translator.Translate(e);
        return form.calls;
    }
};

} // namespace

TEST_F(EventTranslatorTest, MouseEventsComeInTheFormsOrder) {
    using V = std::vector<std::string>;
    // The click is sent on release, ahead of MouseUp, so a handler for Click runs before the one
    // for MouseUp. In the later batch the release at x 2000 lies beyond the 1024 pixels of width
    // and the click is left out.
    EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONDOWN, 5, 5, 1), Button(SDL_MOUSEBUTTONUP, 5, 5, 1)}),
              (V{"down", "click", "up"}));
    // The second press of a double click: DblClick then MouseDown; its release has no Click.
    EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONDOWN, 5, 5, 2), Button(SDL_MOUSEBUTTONUP, 5, 5, 2)}),
              (V{"dblclick", "down", "up"}));
    // A third press starts afresh as a single click.
    EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONDOWN, 5, 5, 3), Button(SDL_MOUSEBUTTONUP, 5, 5, 3)}),
              (V{"down", "click", "up"}));
    // Released outside the client area: no click.
    EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONDOWN, 5, 5, 1), Button(SDL_MOUSEBUTTONUP, 2000, 5, 1)}),
              (V{"down", "up"}));
    // The right button never clicks.
    EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONDOWN, 5, 5, 1, SDL_BUTTON_RIGHT),
                    Button(SDL_MOUSEBUTTONUP, 5, 5, 1, SDL_BUTTON_RIGHT)}),
              (V{"rdown", "rup"}));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 200;
    EXPECT_EQ(Feed({move}), (V{"move 300,200"}));
}

TEST_F(EventTranslatorTest, KeysTextAndWindowEvents) {
    using V = std::vector<std::string>;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // A copy that differs in the repeat flag alone, so the change from "key" to "repeat" can come
    // from nothing else.
    SDL_Event repeat = key;
    repeat.key.repeat = 1;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text field is a fixed array inside the event, hence the bounded copy. The string takes
    // five bytes in UTF-8, two for each accented letter.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Äné");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Feed({key, repeat, text}), (V{"key Escape", "repeat Escape", "text Äné"}));
    EXPECT_EQ(Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                    WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
                    WindowEvent(SDL_WINDOWEVENT_ENTER), WindowEvent(SDL_WINDOWEVENT_LEAVE), quit}),
              (V{"deactivate", "activate", "minimized", "restored", "enter", "leave", "close"}));
    // Set by the SDL_QUIT at the end of the batch above, which also reached the form as "close".
    EXPECT_TRUE(translator.QuitSeen());
}
