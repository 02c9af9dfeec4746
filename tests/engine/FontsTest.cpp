/*
 * Checks bitmap fonts from the XML descriptor to the pixels. Most tests load a two-glyph font,
 * record the glyph quads and compare their left edges with sums worked out by hand, which covers
 * markup, pen shifts, spacing, centring and clipping. Two tests draw on an offscreen GL device
 * instead and skip themselves if there is none. The last one loads the five generated fonts from
 * the built archive into the global font list, draws a sample of each and writes the picture as a
 * snapshot.
 */
#include "EngineTestSupport.h"
#include "engine/AsphyreFonts.h"
#include "platform/Archive.h"
#include "shell/ConstsUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/TextsUnit.h"
#include "support/Harness.h"
#include "support/OffscreenDevice.h"

#include <gtest/gtest.h>

#include <string>

using engine_test::AddImage;
using testing_support::OffscreenDevice;

namespace {

// Gives the bytes of the text without a terminating zero, in the form the font loader takes them.
std::vector<std::uint8_t> Xml(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string LogText(const engine_test::GameLogCapture& log) {
    std::string text;
    for (const auto& line : log.Lines()) text += line + "\n";
    return text;
}

// A tiny font: glyphs "A" (4 x 8 at 0,0) and "B" (4 x 4 at 8,0, 2 pixels down) of a white 16 x 8 image.
const char* kTinyFont = R"(<font width="16" height="8">
  <item ascii="65" top="0" x="0" y="0" width="4" height="8" leading="1" trailing="2"/>
  <ITEM ascii="66" top="2" x="8" y="0" width="4" height="4"/>
</font>)";

// The log capture is a member and so is set up before SetUp runs. SetUp therefore changes the
// resolution alone; resetting all options would wipe the data folder the capture has set.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScreenModeTables();
        GameOptions.Resolution = 2; // 1024 x 768, scale 1 (the log capture has set the data folder)
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        AddImage(images, "/tiny.font_u", 16, 8);
        fonts.Images = &images;
        fonts.Canvas = &canvas;
        // The image must be in the list before this call, as a font whose image is missing is
        // refused.
        ASSERT_EQ(fonts.LoadFontFrom(Xml(kTinyFont), "/tiny.font_u"), 0);
        // Looked up in another case than it was loaded with, so the search has to ignore case.
        font = fonts.Find("/TINY.font_u");
        ASSERT_NE(font, nullptr);
        // With the spacing at 0 a glyph's advance is just leading + width + trailing.
        font->Spacing = 0;
    }
    // The options are put back by the log capture's destructor, which runs after this.
    void TearDown() override { ResetScreenModeTables(); }
    // The left edges of the drawn glyph quads.
    std::vector<float> Lefts() const {
        std::vector<float> out;
        for (const auto& q : quads) out.push_back(q.corners[0].x);
        return out;
    }

    engine_test::GameLogCapture log;
    platform::ImageList images;
    TAsphyreCanvas canvas;
    TAsphyreFonts fonts;
    TAsphyreFont* font = nullptr;
    std::vector<platform::RecordedQuad> quads;
};

TEST_F(FontsTest, DescriptorItemsAndRefusals) {
    // A code of 70000 and an ascii of -1 without a ucode name no usable glyph, yet the descriptor
    // as a whole must still load. Missing sizes read as 0, for the item without a height and for
    // the font's own width alike.
    const std::string good = R"(<f height="20">
      <item ascii="300" ucode="1025" width="3" height="3"/>
      <item ucode="70000" width="5" height="5"/>
      <item ascii="-1" width="5" height="5"/>
      <item ascii="97" ucode="98" width="6"/>
      <other ascii="99" width="7" height="7"/>
    </f>)";
    TAsphyreFont parsed(&fonts);
    ASSERT_TRUE(parsed.ReadDescriptor(Xml(good)));
    EXPECT_EQ(parsed.LineHeight, 20);
    EXPECT_EQ(parsed.LineWidth, 0);
    EXPECT_EQ(parsed.Glyphs[1025].Width, 3); // ascii beyond 255: ucode counts
    EXPECT_EQ(parsed.Glyphs[97].Width, 6);   // ascii first
    EXPECT_EQ(parsed.Glyphs[98].Width, 0);
    EXPECT_EQ(parsed.Glyphs[99].Width, 0); // not an item
    EXPECT_EQ(parsed.Glyphs[97].Height, 0);

    // A missing line height, a negative glyph width and XML that breaks off each refuse the whole
    // font.
    const char* refused[] = {
        R"(<font width="5"><item ascii="65" width="2" height="2"/></font>)",
        R"(<font height="8"><item ascii="65" width="-2" height="2"/></font>)",
        R"(<font height="8"><item ascii="65")",
    };
    for (const char* xml : refused) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(fonts.LoadFontFrom(Xml(xml), "/tiny.font_u"), -1);
    }
    // The one left is the font loaded in SetUp.
    EXPECT_EQ(fonts.Count(), 1); // refused fonts are removed again
    EXPECT_EQ(fonts.LoadFontFrom(Xml(kTinyFont), "/missing.font_u"), -1);
    EXPECT_NE(LogText(log).find("has no line height"), std::string::npos);
}

TEST_F(FontsTest, MarkupPenShiftsAndSpacing) {
    fonts.AddStyle("red", MakeFontStyle(0xFF0000FF, 0xFF0000FF));
    struct Case {
        const char* what;
        std::string text;
        float spacing;
        int mode;
        // The expected edges add up the advances. In "#{x}A" the four characters "#{x}" have no
        // glyphs and take 5 each, so "A" starts at 20 + 1. In "<red>A</>a<B" the sum before "B" is
        // 7 + 5 + 5 = 17. In mode 1 the shift shrinks to 7.8125, but the glyph advance stays 7.
        std::vector<float> lefts;
    };
    // "A" advances 1 + 4 + 2 = 7, "B" 4; a blank 5 (the space width).
    const Case cases[] = {
        {"two glyphs", "AB", 0, 2, {1, 7}},
        {"pen shift of 10", "A#{10}B", 0, 2, {1, 17}},
        {"pen shift in mode 1 is scaled", "A#{10}B", 0, 1, {1, 7 + 10 * 0.78125f}},
        {"a shift that does not parse is drawn", "#{x}A", 0, 2, {5 * 4 + 1}},
        {"glyphless characters advance by the space width", "A B", 0, 2, {1, 12}},
        {"tags vanish, a lone < is a character", "<red>A</>a<B", 0, 2, {1, 17}},
        {"spacing -3 overlaps the glyphs", "AB", -3, 2, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameOptions.Resolution = static_cast<std::uint8_t>(c.mode);
        // All cases share one font, so spacing and scale are set again for each.
        font->Spacing = c.spacing;
        font->ScaleX = font->ScaleY = 1;
        quads.clear();
        font->DrawTextEx(c.text, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 260, false);
        canvas.Flush();
        const auto lefts = Lefts();
        // Taken off before comparing, so the expected numbers hold in each mode.
        const double base = -CurrentXOffset() * CurrentScaleX(); // the mode's offset moves all text
        ASSERT_EQ(lefts.size(), c.lefts.size());
        for (std::size_t i = 0; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i] - base, c.lefts[i], 1e-3) << i;
    }
    // The tag's style is pushed over the caller's and popped again: "A" in red, "B" in the caller's.
    GameOptions.Resolution = 2;
    font->Spacing = 0;
    quads.clear();
    font->DrawTextEx("<red>A</>B", 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 1284, false);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colors[0], 0xFF0000FFu);
    EXPECT_EQ(quads[1].colors[0], 0xFFFFFFFFu);
    // No style stacked: nothing is drawn.
    quads.clear();
    // TextOut is given no colours and takes them from the style stack.
    font->StyleStack.clear();
    font->TextOut(0, 0, "AB", 1284);
    EXPECT_TRUE(quads.empty());
}

TEST_F(FontsTest, ExtentCountsGlyphsShiftsAndBlanks) {
    struct Case {
        std::string text;
        float scale, spacing;
        double width;
    };
    // A pen shift is not multiplied by the font's scale, but a blank is: "A#{10} " at scale 2
    // gives 14 for the glyph, 10 for the shift and 5 * 2 for the blank.
    const Case cases[] = {
        {"A", 1, -3, 7},          // one glyph: Width + Leading + Trailing, no spacing
        {"A", 2, 0, 14},          // times the scale
        {"AB", 1, -3, 7 - 3 + 4}, // the spacing between the glyphs only
        {"A#{10} ", 2, 0, 14 + 10 + 10},
        {"<tag>", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        font->ScaleX = font->ScaleY = c.scale;
        font->Spacing = c.spacing;
        const TTextExtent e = font->TextExtent(c.text);
        EXPECT_DOUBLE_EQ(e.Width, c.width);
        // The height is the line height times the scale, even for text that holds nothing but a
        // tag.
        EXPECT_DOUBLE_EQ(e.Height, 8 * c.scale);
    }
    // Without a font the width is 0 and the call must not fail.
    EXPECT_DOUBLE_EQ(GetTextExtent(nullptr, "A").Width, 0);
}

TEST_F(FontsTest, CentringRoundingOffsetsAndClipping) {
    font->ScaleX = font->ScaleY = 1;
    // "AB" is 11 x 8: centred on (100, 50) it starts at 94.5 (DrawTextEx) or 95 (DrawTextColor).
    font->DrawTextEx("AB", 0xFFFFFFFF, 100, 50, 0xFFFFFFFF, 1284, true);
    font->DrawTextColor("AB", 0xFFFFFFFF, 100, 50, true);
    // Each call gives two quads: 0 and 1 come from DrawTextEx, 2 and 3 from DrawTextColor.
    ASSERT_EQ(quads.size(), 4u);
    // Half of 11 x 8 is taken off the centre: 100 - 5.5 = 94.5 and 50 - 4 = 46. The added 1 is the
    // leading of "A".
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, 94.5f + 1);
    EXPECT_FLOAT_EQ(quads[0].corners[0].y, 46.0f);
    EXPECT_FLOAT_EQ(quads[2].corners[0].x, 95.0f + 1);
    // Mode 4 has an X offset: text moves with the sprites.
    GameOptions.Resolution = 4;
    quads.clear();
    font->DrawTextEx("A", 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 1284, false);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, static_cast<float>(-CurrentXOffset() * CurrentScaleX() + 1));
    // Clipped lines: both ends of the range are included.
    GameOptions.Resolution = 2;
    quads.clear();
    // The four lines stand at 0, 10, 20 and 30. With the range 10 to 20 the first and the last
    // drop out.
    font->DrawLinesClipped({"A", "A", "A", "A"}, 10, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1284, false, 10, 20);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].y, 10);
    EXPECT_FLOAT_EQ(quads[1].corners[0].y, 20);
}

TEST_F(FontsTest, GradientRunsOverTheLineHeight) {
    OffscreenDevice gpu(64, 64);
    if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
    // Without a recorder the quads go to the GL device, whose pixels are read below.
    canvas.SetRecorder(nullptr);
    font->ScaleX = font->ScaleY = 4;
    // "B" covers rows 2..6 of the 8-row line: its corners take the mix at 2/8 and 6/8.
    const TFontStyle style = MakeFontStyle(0xFF0000FF, 0xFFFF0000);
    // Colours hold red in the low byte. A quarter of the way, red is 255 * 0.75 = 191 (BF) and
    // blue is 255 * 0.25 = 64 (40).
    EXPECT_EQ(StyleColorAt(style, 0.25), 0xFF4000BFu);
    auto frame = gpu.Frame([&] {
        font->DrawTextEx("AB", 0xFF0000FF, 0, 0, 0xFFFF0000, 1284, false);
        canvas.Flush();
    });
    // At scale 4 the line is 32 rows high and "A" fills it from top to bottom, so rows 0 and 31
    // show the two ends of the gradient.
    const auto top = OffscreenDevice::At(frame, 64, 8, 0);
    const auto bottom = OffscreenDevice::At(frame, 64, 8, 31);
    EXPECT_GT(top & 255, 240u); // red at the top
    EXPECT_LT((top >> 16) & 255, 16u);
    EXPECT_GT((bottom >> 16) & 255, 240u); // blue at the bottom
    // "B" starts at x = 7 * 4 = 28 and is 16 wide, so 36 is its middle. Row 16 is half of the
    // 32-row line. The gradient follows the line and not the glyph, so "B" has the same mix there
    // as "A".
    const auto bMiddle = OffscreenDevice::At(frame, 64, 7 * 4 + 8, 16);
    EXPECT_NEAR(static_cast<int>(bMiddle & 255), 128, 10);                // halfway down: half red, half blue
    // "B" begins 2 * 4 = 8 rows down, so row 4 still shows the background.
    EXPECT_EQ(OffscreenDevice::At(frame, 64, 7 * 4 + 8, 4), 0xFF000000u); // above "B": clear
}

// The five generated fonts: a sample of each, written as a snapshot.
TEST(GameFonts, SnapshotOfAllFive) {
    // Five samples of two lines, 80 rows apart: the last pair starts at 340 and 374, inside the
    // 420 rows.
    OffscreenDevice gpu(1024, 420);
    if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
    engine_test::GameLogCapture log;
    ResetScreenModeTables();
    GameOptions.Resolution = 2;
    platform::Archive main(platform::kArchiveMagic);
    main.OpenMode = platform::opReadOnly;
    main.SetFileName(testing_support::BuildDir() / "Data" / "Graphic" / "Main.dan");
    ASSERT_TRUE(main.Update());
    platform::ImageList images;
    // The images go in under the fonts' own names before CreateGameFonts runs, which is handed
    // this list.
    for (const TGameFontSpec& spec : GameFonts) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(main.ReadStream(spec.Name, bytes)) << spec.Name;
        ASSERT_NE(images.AddFromRecord(spec.Name, std::move(bytes)), nullptr);
    }
    // The log capture has pointed the game folder at an empty temporary one. This turns it to the
    // build folder and keeps the data folder, so the log can still be read if the fonts fail.
    platform::SetRootOverridesForTests(testing_support::BuildDir(), GameOptions.DataFolder);
    TAsphyreCanvas canvas;
    ASSERT_TRUE(CreateGameFonts(images, canvas)) << LogText(log);
    EXPECT_EQ(Fonts.Count(), 5);
    EXPECT_FLOAT_EQ(Fonts.Find(FontToon)->Spacing, -3);
    EXPECT_FLOAT_EQ(Fonts.Find(FontSimple)->SpaceWidth, 10);
    const char* samples[] = {"Welcome to Kelvaro! Match the tiles, raise the towns.",
                             "Continue  Options  Main menu  Quit the game?  0123456789",
                             "Long ago, the valley of Kelvaro was full of life.",
                             "Level complete! Best time 05:07 - Gold medal", "0123456789 05:07 100% +30"};
    auto frame = gpu.Frame(
        [&] {
            for (int i = 0; i < 5; ++i) {
                TAsphyreFont* font = Fonts.Find(GameFonts[i].Name);
                // Inside the lambda a failed assertion leaves the lambda only; the rest of the
                // test goes on.
                ASSERT_NE(font, nullptr);
                font->ScaleX = font->ScaleY = 1;
                const double y = 20 + i * 80;
                font->DrawTextEx(samples[i], 0xFFFFFFFF, 20, y, 0xFFFFFFFF, 1284, false);
                // The second line uses two different colours, so the gradient shows in the
                // snapshot as well.
                font->DrawTextEx(samples[i], 0xFF78D4FF, 20, y + 34, 0xFF10509B, 1284, false);
            }
            canvas.Flush();
        },
        platform::MakeColor(70, 42, 20, 255));
    // The font list is global, while the images and the canvas its fonts were created with are
    // locals of this test. It has to be emptied before they go.
    Fonts.Clear();
    platform::SetRootOverridesForTests({}, {});
    GameOptions = TGameOptions{};
    // Ink reached the lines of every font.
    for (int i = 0; i < 5; ++i) {
        int lit = 0;
        // Scans one row through the white sample, 14 pixels below its top. The background has a
        // red of 70, so a value above 200 can only come from the text.
        for (int x = 20; x < 600; ++x)
            if ((OffscreenDevice::At(frame, 1024, x, 20 + i * 80 + 14) & 255) > 200) ++lit;
        EXPECT_GT(lit, 20) << GameFonts[i].Name;
    }
    EXPECT_TRUE(testing_support::WritePng(testing_support::SnapshotFolder() / "fonts.png", frame, 1024, 420));
}

} // namespace
