#pragma once
// Everything is laid out on a virtual screen of 1024x768. The back buffer has the size of the screen
// mode; positions and sizes are multiplied by the mode's scale, and in the desktop-fitted mode 4 the
// virtual screen is scaled evenly and centred by shifting the sprite engines' world.
#include <cstdint>
#include <functional>

// X scales of modes 1..6, then Y scales of modes 1..6.
extern double ScaleTable[12];
extern std::int32_t XOffsetTable[6];
extern std::int32_t YOffsetTable[6];
// The desktop size remembered at start and after an orientation flip.
extern int DesktopWidth;
extern int DesktopHeight;
// The screen's current size and the desktop's colour depth (32 for a true-colour desktop).
extern int ScreenWidth;
extern int ScreenHeight;
extern int DesktopBitsPerPixel;
// 0 none, 1 widescreen, 2 portrait: the kind of desktop-fitted mode 4.
extern std::uint8_t DesktopFitKind;

// Applied to each sprite engine that exists: world offset and the visible window's two bounds of that
// direction (the engine unit installs these).
extern std::function<void(int worldX, int windowLeft, int windowRight)> ApplyEnginesOffsetX;
extern std::function<void(int worldY, int windowTop, int windowBottom)> ApplyEnginesOffsetY;

struct TResolutionSize {
    std::uint8_t Found = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

constexpr int ScreenModeCount = 6;
// The table row of a mode: modes outside 1..6 (a damaged option) read as mode 2.
int ScreenModeIndex(int mode);
double ModeScaleX(int mode);
double ModeScaleY(int mode);
// The current mode's (GameOptions.Resolution) scale and offsets.
double CurrentScaleX();
double CurrentScaleY();
int CurrentXOffset();
int CurrentYOffset();

TResolutionSize ChooseWidescreenResolution();
TResolutionSize ChoosePortraitResolution();
int GetResolutionMode();
// The back-buffer size of the current mode. Mode 4 on a desktop that is neither wide nor portrait takes
// the desktop's size, mode 5 its portrait test size 500x900; mode 6 (and anything else) has none.
TResolutionSize GetResolutionSize();
bool ResolutionFitsDesktop();
void FitVirtualScreen(int width, int height);
void SetEnginesOffsetX(int offset);
void SetEnginesOffsetY(int offset);

// Rounds to the nearest integer, halves to even.
int RoundHalfEven(double value);

// Back to the start-up values of the tables (mode 4 unfitted).
void ResetScreenModeTables();
// Reads the desktop's size and depth from the display into the globals above.
bool QueryDesktopFacts();
