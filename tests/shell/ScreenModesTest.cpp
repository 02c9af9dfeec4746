/*
 * Checks how a resolution mode and the desktop size turn into a scale, offsets and a back buffer
 * size. The tests set the shell's globals, call the function and read its result, the tables or
 * the log. Mode n sits at index n - 1 of the tables. FitVirtualScreen rewrites the entries of mode
 * 4 whatever mode is selected, while the engine callbacks get the offsets of the selected mode.
 */
#include "ShellFixture.h"

#include <fstream>

namespace {

class ScreenModesTest : public ShellFixture {
protected:
    void Desktop(int w, int h) {
        DesktopWidth = ScreenWidth = w;
        DesktopHeight = ScreenHeight = h;
    }
    // Binary mode keeps the "\r\n" that the searches look for. A log that does not exist reads as
    // an empty string.
    std::string Log() const {
        std::ifstream in(DataDir() / "Kelvaro.log", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ScreenModesTest, TablesHoldEachModesScaleAndOffsets) {
    struct Row {
        int mode;
        double sx, sy;
        int ox, oy;
    };
    const Row rows[] = {
        {1, 0.78125, 0.78125, 0, 0}, {2, 1.0, 1.0, 0, 0},       {3, 1.25, 1.333333, 0, 0},
        {4, 0.94, 0.94, -100, -100}, {5, 1.0, 1.0, -171, -171}, {6, 1.0, 1.0, -200, -200},
    };
    // The comparison is exact, so the table must hold 1.333333 itself and not the quotient 1024 /
    // 768.
    for (const auto& r : rows) {
        GameOptions.Resolution = static_cast<std::uint8_t>(r.mode);
        EXPECT_EQ(CurrentScaleX(), r.sx) << r.mode;
        EXPECT_EQ(CurrentScaleY(), r.sy) << r.mode;
        EXPECT_EQ(CurrentXOffset(), r.ox) << r.mode;
        EXPECT_EQ(CurrentYOffset(), r.oy) << r.mode;
    }
    // A mode that does not exist never reaches outside the tables.
    for (int bad : {0, 7, 44, 255}) {
        GameOptions.Resolution = static_cast<std::uint8_t>(bad);
        EXPECT_EQ(CurrentScaleX(), 1.0) << bad;
        EXPECT_EQ(CurrentXOffset(), 0) << bad;
    }
}

TEST_F(ScreenModesTest, DesktopKindsAndFittedSizes) {
    struct Case {
        int w, h;
        int kind;
        int fitW, fitH;
        const char* logLine;
    };
    // Kind 1 starts at a width to height ratio of 1.35: 1350x1000 is wide, 1349x1000 is kind 0. A
    // square or taller desktop is kind 2. Some wide desktops get a smaller size of the same ratio,
    // as 2560x1600 and 1680x1050 are both 1.6, but 1920x1200 keeps its own.
    const Case cases[] = {
        {1920, 1080, 1, 1920, 1080, "Widescreen set to: 1920x1080"},
        {1920, 1200, 1, 1920, 1200, "No one chosen , widescreen set to: 1920x1200"},
        {2560, 1600, 1, 1680, 1050, "Widescreen set to: 1680x1050"},
        {3840, 2400, 1, 1680, 1050, "Widescreen set to: 1680x1050"},
        {3200, 2048, 1, 1600, 1024, "Widescreen set to: 1600x1024"},
        {2048, 1152, 1, 1920, 1080, "Widescreen set to: 1920x1080"},
        {1366, 768, 1, 1366, 768, "Widescreen set to: 1366x768"},
        {1350, 1000, 1, 1350, 1000, "No one chosen , widescreen set to: 1350x1000"}, // exactly 1.35
        {1349, 1000, 0, 1349, 1000, nullptr},
        {1280, 1024, 0, 1280, 1024, nullptr},
        {1024, 1024, 2, 1024, 1024, "Set to portrait resolution: 1024x1024"},
        {1080, 1920, 2, 1080, 1920, "Set to portrait resolution: 1080x1920"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(DataDir() / "Kelvaro.log");
        Desktop(c.w, c.h);
        EXPECT_EQ(GetResolutionMode(), c.kind) << c.w << "x" << c.h;
        GameOptions.Resolution = 4;
        const auto size = GetResolutionSize();
        EXPECT_EQ(size.Found, 1) << c.w << "x" << c.h;
        EXPECT_EQ(size.Width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(size.Height, c.fitH) << c.w << "x" << c.h;
        if (c.logLine) {
            EXPECT_NE(Log().find("......" + std::string(c.logLine) + "\r\n"), std::string::npos) << c.logLine;
        } else {
            EXPECT_EQ(Log(), "") << c.w << "x" << c.h;
        }
    }
}

TEST_F(ScreenModesTest, BackBufferSizesAndFitting) {
    struct Case {
        int mode;
        int screenW, screenH;
        bool found;
        int w, h;
        bool fits;
    };
    // A buffer as large as the desktop does not fit: 1280x1024 fails on 1280x1024 but passes on
    // 1920x1080, where 1024 is below 1080. A mode without a size never fits.
    const Case cases[] = {
        {1, 1920, 1080, true, 800, 600, true},    {2, 1920, 1080, true, 1024, 768, true},
        {3, 1280, 1024, true, 1280, 1024, false}, {3, 1600, 1200, true, 1280, 1024, true},
        {3, 1920, 1080, true, 1280, 1024, true},  {2, 1024, 768, true, 1024, 768, false},
        {4, 1920, 1080, true, 1920, 1080, false}, {5, 1920, 1080, true, 500, 900, true},
        {6, 1920, 1080, false, 0, 0, false},      {0, 1920, 1080, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        Desktop(c.screenW, c.screenH);
        GameOptions.Resolution = static_cast<std::uint8_t>(c.mode);
        const auto size = GetResolutionSize();
        EXPECT_EQ(size.Found == 1, c.found) << c.mode;
        EXPECT_EQ(size.Width, c.w) << c.mode;
        EXPECT_EQ(size.Height, c.h) << c.mode;
        EXPECT_EQ(ResolutionFitsDesktop(), c.fits) << c.mode << " on " << c.screenW << "x" << c.screenH;
    }
    // Mode 4 on a desktop that is neither wide nor portrait takes the desktop's size.
    Desktop(1280, 1024);
    GameOptions.Resolution = 4;
    EXPECT_EQ(GetResolutionSize().Width, 1280);
    EXPECT_FALSE(ResolutionFitsDesktop());
}

TEST_F(ScreenModesTest, FitVirtualScreenScalesAndCentres) {
    struct Case {
        int w, h;
        double scale;
        int xOffset, yOffset;
        const char* logLine;
    };
    // The virtual screen is 1024x768. For 1920x1080 the scale is 1080 / 768 = 1.40625, the picture
    // is 1440 wide and the margin is (1920 - 1440) / 2 = 240. The log shows that margin in desktop
    // pixels; the table holds it in virtual units, 240 / 1.40625 = 170.67, so -171. The margin is
    // rounded before the division: for 500x900, 262.5 becomes 262 and gives -537, where 262.5
    // would give -538.
    const Case cases[] = {
        {1920, 1080, 1.40625, -171, 0, "ResX - 1,40625 ; Offset - 240"},
        {1366, 768, 1.0, -171, 0, "ResX - 1 ; Offset - 171"},
        {1024, 768, 1.0, 0, 0, "ResX - 1 ; Offset - 0"},
        {1280, 720, 0.9375, -171, 0, "ResX - 0,9375 ; Offset - 160"},
        {1025, 768, 1.0, 0, 0, "ResX - 1 ; Offset - 0"},  // margin 0.5 rounds to even 0
        {1027, 768, 1.0, -2, 0, "ResX - 1 ; Offset - 2"}, // margin 1.5 rounds to even 2
        {1080, 1920, 1.0546875, 0, -526, "ResY - 1,0546875 ; Offset - 555"},
        {500, 900, 0.48828125, 0, -537, "ResY - 0,48828125 ; Offset - 262"}, // 262.5 to even
    };
    for (const auto& c : cases) {
        // Without the reset, a value left by the previous case could satisfy the checks.
        ResetScreenModeTables();
        GameOptions.Resolution = 4;
        FitVirtualScreen(c.w, c.h);
        // Index 3 belongs to mode 4 and index 9 lies six places further; both must get the same
        // factor.
        EXPECT_EQ(ScaleTable[3], c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(ScaleTable[9], c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(XOffsetTable[3], c.xOffset) << c.w << "x" << c.h;
        EXPECT_EQ(YOffsetTable[3], c.yOffset) << c.w << "x" << c.h;
        EXPECT_NE(Log().find(std::string("......") + c.logLine + "\r\n"), std::string::npos) << c.logLine;
    }
}

TEST_F(ScreenModesTest, EnginesTakeTheCurrentModesOffset) {
    std::vector<std::tuple<int, int, int>> xs, ys;
    ApplyEnginesOffsetX = [&](int world, int left, int right) { xs.emplace_back(world, left, right); };
    ApplyEnginesOffsetY = [&](int world, int top, int bottom) { ys.emplace_back(world, top, bottom); };

    // In mode 2 the fit lands in mode 4's row while the engines get mode 2's offsets.
    GameOptions.Resolution = 2;
    FitVirtualScreen(1920, 1080);
    EXPECT_EQ(XOffsetTable[3], -171);
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_EQ(xs[0], std::make_tuple(0, -2000, 1024));
    ASSERT_EQ(ys.size(), 1u);
    EXPECT_EQ(ys[0], std::make_tuple(0, -2000, 768));

    GameOptions.Resolution = 4;
    FitVirtualScreen(1920, 1080);
    // The far bound grows by three times the size of the offset: 1024 + 3 * 171 = 1537 across, and
    // 768 + 3 * 526 = 2346 down for the portrait desktop below.
    EXPECT_EQ(xs.back(), std::make_tuple(-171, -2000, 1024 + 3 * 171));
    EXPECT_EQ(ys.back(), std::make_tuple(0, -2000, 768));
    FitVirtualScreen(1080, 1920);
    EXPECT_EQ(ys.back(), std::make_tuple(-526, -2000, 768 + 3 * 526));
    EXPECT_EQ(xs.back(), std::make_tuple(0, -2000, 1024));

    GameOptions.Resolution = 6;
    // The argument goes into the entry of mode 4, but the callback still gets mode 6's own -200.
    SetEnginesOffsetX(5);
    EXPECT_EQ(XOffsetTable[3], 5);
    EXPECT_EQ(xs.back(), std::make_tuple(-200, -2000, 1024 + 600));
}

TEST(RoundHalfEven, TiesGoToEven) {
    // Ties separate this from std::round, which would turn 0.5 into 1 and 2.5 into 3.
    const std::pair<double, int> cases[] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {-0.5, 0},  {-1.5, -2},
                                            {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {-170.67, -171}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

} // namespace
