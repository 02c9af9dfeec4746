/*
 * Works out the back-buffer size, scale and offsets of the screen modes from the desktop's size.
 * QueryDesktopFacts has to fill the size globals first, because they start at 0 and the choosers
 * then find nothing. The scale and offset getters read the table row of the current mode.
 * FitVirtualScreen rewrites the row of mode 4 and passes the new shift to the sprite engines
 * through the two installed callbacks.
 */
#include "shell/ScreenModesUnit.h"

#include "platform/Display.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"

#include <cmath>
#include <string>

namespace {

// Start values kept apart from the live tables, which fitting overwrites. The initialisers below
// repeat these numbers, so both must change together. Mode 1 is 800 / 1024 = 0.78125.
constexpr double kStartScaleTable[12] = {0.78125, 1.0, 1.25,     0.94, 1.0, 1.0,
                                         0.78125, 1.0, 1.333333, 0.94, 1.0, 1.0};
constexpr std::int32_t kStartXOffsets[6] = {0, 0, 0, -100, -171, -200};
constexpr std::int32_t kStartYOffsets[6] = {0, 0, 0, -100, -171, -200};
constexpr int kFittedMode = 4;

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

TResolutionSize Size(int w, int h) {
    return {1, w, h};
}

} // namespace

double ScaleTable[12] = {0.78125, 1.0, 1.25, 0.94, 1.0, 1.0, 0.78125, 1.0, 1.333333, 0.94, 1.0, 1.0};
std::int32_t XOffsetTable[6] = {0, 0, 0, -100, -171, -200};
std::int32_t YOffsetTable[6] = {0, 0, 0, -100, -171, -200};
int DesktopWidth = 0;
int DesktopHeight = 0;
int ScreenWidth = 0;
int ScreenHeight = 0;
int DesktopBitsPerPixel = 32;
std::uint8_t DesktopFitKind = 0;
std::function<void(int, int, int)> ApplyEnginesOffsetX;
std::function<void(int, int, int)> ApplyEnginesOffsetY;

void ResetScreenModeTables() {
    for (int i = 0; i < 12; ++i) ScaleTable[i] = kStartScaleTable[i];
    for (int i = 0; i < 6; ++i) XOffsetTable[i] = kStartXOffsets[i], YOffsetTable[i] = kStartYOffsets[i];
}

int ScreenModeIndex(int mode) {
    return (mode >= 1 && mode <= ScreenModeCount) ? mode - 1 : 1;
}
double ModeScaleX(int mode) {
    return ScaleTable[ScreenModeIndex(mode)];
}
double ModeScaleY(int mode) {
    // The Y scales follow the six X scales: mode 3 reads entry 6 + 2 = 8, which starts as
    // 1.333333.
    return ScaleTable[ScreenModeCount + ScreenModeIndex(mode)];
}
double CurrentScaleX() {
    return ModeScaleX(GameOptions.Resolution);
}
double CurrentScaleY() {
    return ModeScaleY(GameOptions.Resolution);
}
int CurrentXOffset() {
    return XOffsetTable[ScreenModeIndex(GameOptions.Resolution)];
}
int CurrentYOffset() {
    return YOffsetTable[ScreenModeIndex(GameOptions.Resolution)];
}

// 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The value must fit an int, as the final cast does
// not check it.
int RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    double r;
    if (diff > 0.5)
        r = floor + 1;
    else if (diff < 0.5)
        r = floor;
    else
        r = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    return static_cast<int>(r);
}

TResolutionSize ChooseWidescreenResolution() {
    const int w = DesktopWidth, h = DesktopHeight;
    // The height test comes first to prevent a division by zero. 1024x768 (1.33) and 1280x1024
    // (1.25) fall below the limit and are not wide.
    if (h <= 0 || static_cast<double>(w) / h < 1.35) return {};
    WriteLog("Choosing widescreen resolution...", 1);
    struct Pick {
        int w, h, toW, toH;
    };
    // Desktops that get a different or equal listed size of the same shape: 2560x1600 becomes
    // 1680x1050, both 1.6 to 1.
    static constexpr Pick kMapped[] = {
        {3840, 2400, 1680, 1050}, {2560, 1600, 1680, 1050}, {1680, 1050, 1680, 1050},
        {3200, 2048, 1600, 1024}, {1600, 1024, 1600, 1024}, {2048, 1152, 1920, 1080},
    };
    // A match here changes just the log line, since an unlisted wide desktop also keeps its own
    // size.
    static constexpr int kOwn[][2] = {
        {1440, 900}, {1280, 800}, {960, 600},  {1920, 1080}, {1776, 1000}, {1768, 992}, {1368, 768},
        {1366, 768}, {1360, 768}, {1280, 720}, {1024, 600},  {3360, 1050}, {1440, 960}, {1800, 960},
        {1280, 768}, {1600, 768}, {1600, 900}, {1680, 945},  {1152, 720},
    };
    for (const auto& p : kMapped) {
        if (p.w == w && p.h == h) {
            WriteLog("Widescreen set to: " + SizeText(p.toW, p.toH), 1);
            return Size(p.toW, p.toH);
        }
    }
    for (const auto& own : kOwn) {
        if (own[0] == w && own[1] == h) {
            WriteLog("Widescreen set to: " + SizeText(w, h), 1);
            return Size(w, h);
        }
    }
    WriteLog("No one chosen , widescreen set to: " + SizeText(w, h), 1);
    return Size(w, h);
}

TResolutionSize ChoosePortraitResolution() {
    // A square desktop counts as portrait. With a positive width, the first test also ensures a
    // positive height.
    if (DesktopHeight < DesktopWidth || DesktopWidth <= 0) return {};
    WriteLog("Choosing portrait resolution...", 1);
    WriteLog("Set to portrait resolution: " + SizeText(DesktopWidth, DesktopHeight), 1);
    return Size(DesktopWidth, DesktopHeight);
}

int GetResolutionMode() {
    // The two kinds exclude each other: wide needs a ratio of at least 1.35, portrait at most 1.
    // The results use the numbering of DesktopFitKind.
    if (ChooseWidescreenResolution().Found) return 1;
    if (ChoosePortraitResolution().Found) return 2;
    return 0;
}

TResolutionSize GetResolutionSize() {
    switch (GameOptions.Resolution) {
    case 1:
        return Size(800, 600);
    case 2:
        return Size(1024, 768);
    case 3:
        return Size(1280, 1024);
    case 4: {
        if (const auto wide = ChooseWidescreenResolution(); wide.Found) return wide;
        if (const auto portrait = ChoosePortraitResolution(); portrait.Found) return portrait;
        // Neither wide nor portrait: the desktop itself.
        return DesktopWidth > 0 && DesktopHeight > 0 ? Size(DesktopWidth, DesktopHeight) : TResolutionSize{};
    }
    case 5:
        return Size(500, 900);
    default:
        return {};
    }
}

bool ResolutionFitsDesktop() {
    const auto size = GetResolutionSize();
    // Both comparisons are strict, so a mode exactly as large as the screen does not fit: 1024x768
    // on a 1024x768 screen gives false.
    return size.Found && size.Width < ScreenWidth && size.Height < ScreenHeight;
}

void FitVirtualScreen(int width, int height) {
    // Also keeps the scale above zero for the divisions below.
    if (width <= 0 || height <= 0) return;
    const int row = kFittedMode - 1;
    if (height > width) {
        // The width sets the scale and the 4:3 picture is centred vertically. For 1080x1920 the
        // scale is 1.0546875, the picture is 810 high and the margin is 960 - 405 = 555.
        const double scale = width / 1024.0;
        const int margin = RoundHalfEven(height / 2.0 - (width * 3.0 / 4.0) / 2.0);
        ScaleTable[row] = ScaleTable[ScreenModeCount + row] = scale;
        // The margin is in screen pixels while the engines shift in virtual units, hence the
        // division: -555 / 1.0546875 rounds to -526.
        SetEnginesOffsetY(RoundHalfEven(-margin / scale));
        // Clears the other direction, so a fit made before an orientation flip leaves no shift
        // behind.
        SetEnginesOffsetX(0);
        WriteLog("ResY - " + FloatToStr(scale) + " ; Offset - " + std::to_string(margin), 1);
    } else {
        // For 1920x1080 the scale is 1.40625, the picture is 1440 wide, the margin is 240 and the
        // offset is -171, the same as the table's start value.
        const double scale = height / 768.0;
        const int margin = RoundHalfEven(width / 2.0 - (height * 4.0 / 3.0) / 2.0);
        ScaleTable[row] = ScaleTable[ScreenModeCount + row] = scale;
        SetEnginesOffsetX(RoundHalfEven(-margin / scale));
        SetEnginesOffsetY(0);
        WriteLog("ResX - " + FloatToStr(scale) + " ; Offset - " + std::to_string(margin), 1);
    }
}

void SetEnginesOffsetX(int offset) {
    XOffsetTable[kFittedMode - 1] = offset;
    // Reads back the current mode's offset, not the one just stored: outside mode 4 the engines
    // keep their own mode's shift.
    const int b = CurrentXOffset();
    // With b = -171 the right bound is 1024 + 513 = 1537. The callback may still be empty, and
    // calling an empty std::function throws.
    if (ApplyEnginesOffsetX) ApplyEnginesOffsetX(b, -2000, 1024 - 3 * b);
}

void SetEnginesOffsetY(int offset) {
    YOffsetTable[kFittedMode - 1] = offset;
    const int b = CurrentYOffset();
    if (ApplyEnginesOffsetY) ApplyEnginesOffsetY(b, -2000, 768 - 3 * b);
}

bool QueryDesktopFacts() {
    platform::DisplayMode desktop, current;
    // On failure the globals keep their earlier values.
    if (!platform::DesktopDisplayMode(desktop)) return false;
    DesktopWidth = desktop.width;
    DesktopHeight = desktop.height;
    DesktopBitsPerPixel = desktop.bitsPerPixel;
    if (platform::CurrentDisplayMode(current)) {
        ScreenWidth = current.width;
        ScreenHeight = current.height;
    } else {
        // Without a current mode the screen is taken to be as large as the desktop, so
        // ResolutionFitsDesktop does not compare with an outdated size.
        ScreenWidth = desktop.width;
        ScreenHeight = desktop.height;
    }
    return true;
}
