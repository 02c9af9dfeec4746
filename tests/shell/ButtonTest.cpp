/*
 * A button sprite made of a middle slice, two borders, a shadow, a highlight and a caption is
 * checked in two ways. The fixture tests draw on a recording canvas and compare geometry, draw
 * order and colours quad by quad, while the last test renders real game images on an offscreen
 * device and samples pixels. Both set a button up in the same order: image, scale, width, offsets
 * and centre, then click rectangle, caption, shadow and alpha. Fonts and GameOptions are globals
 * shared by the tests, so they are reset afterwards.
 */
#include "engine/AsphyreFonts.h"
#include "engine/EngineTestSupport.h"
#include "platform/Archive.h"
#include "shell/ConstsUnit.h"
#include "shell/SpritesGuiUnit.h"
#include "support/Harness.h"
#include "support/OffscreenDevice.h"

#include <gtest/gtest.h>

using engine_test::AddImage;
using testing_support::OffscreenDevice;

namespace {

// Common start of the image names; the button adds endings such as "_middle" and "_border" to it.
const char* kBase = "/b";

// A button on a recording canvas: middle 512 x 56, borders of 42, shadow 512 x 40, and a one-glyph font.
class ButtonTest : public engine_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (const char* suffix : {"", "_gs", "_light"}) {
            AddImage(images, std::string(kBase) + suffix + "_middle", 512, 56);
            AddImage(images, std::string(kBase) + suffix + "_border", 42, 56, 2);
        }
        // The disabled button looks for its grey images under these names, with "_gs" at the very
        // end, not under the "_gs_middle" order made in the loop.
        AddImage(images, std::string(kBase) + "_middle_gs", 512, 56);
        AddImage(images, std::string(kBase) + "_border_gs", 42, 56, 2);
        AddImage(images, std::string(kBase) + "_shadow", 512, 40);
        AddImage(images, "/cap.font_u", 8, 8);
        Fonts.Clear();
        // Fonts is global but now points into this fixture, so it must be cleared before the
        // fixture's images and canvas go.
        Fonts.Images = &images;
        Fonts.Canvas = &canvas;
        // Code 79 is the letter O, the one glyph of this font, which is why the captions here are
        // "O".
        const std::string xml = R"(<font height="8"><item ascii="79" width="8" height="8"/></font>)";
        ASSERT_EQ(Fonts.LoadFontFrom(std::vector<std::uint8_t>(xml.begin(), xml.end()), "/cap.font_u"), 0);
    }
    void TearDown() override {
        // Cleared ahead of the base teardown so that the global does not keep pointers to what
        // that takes apart.
        Fonts.Clear();
        EngineFixture::TearDown();
    }
    // The recipe every screen follows.
    TButtonSetSprite* Make(float scale = 1, int width = 100) {
        auto* b = new TButtonSetSprite(engine.get());
        b->SetImage(kBase);
        b->SetScale(scale, scale);
        b->SetWidth(width);
        b->SetBorderOffsets(21, -21);
        b->SetCenter(512, 400);
        // The rectangle depends on scale, width, offsets and centre, so it is worked out after all
        // four are set.
        b->UpdateClickRect();
        b->SetCaption(TASTextArray{{"O"}}, "/cap.font_u", {0, 22}, ButtonCaptionColours,
                      ButtonDisabledCaptionColours, true, 255, true, 1.0, 0, true);
        b->SetShadow({5, -10}, {0, 0}, 185);
        b->SetAlpha(255);
        return b;
    }
};

TEST_F(ButtonTest, GeometryOfTheSlicesTheClickRectangleAndTheShadow) {
    struct Case {
        float scale;
        int width;
        TCollideRect rect;
    };
    // Borders overlap the middle by 21 x scale at each end.
    const Case cases[] = {
        {1, 100, {441, 372, 583, 428}},
        {0.8f, 100, {455, 378, 569, 422}},
        {1, 150, {416, 372, 608, 428}},
    };
    // At scale 0.8 and width 100 the middle starts at 512 - 40 = 472. The left border begins 16.8
    // before it, at 455.2, and the right one ends at 472 + 63.2 + 33.6 = 568.8. The whole-number
    // rectangle rounds these to 455 and 569.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TButtonSetSprite* b = Make(c.scale, c.width);
        EXPECT_TRUE(b->Collidable);
        EXPECT_EQ(b->CollideMode, 1);
        EXPECT_EQ(b->CollideRect.Left, c.rect.Left);
        EXPECT_EQ(b->CollideRect.Top, c.rect.Top);
        EXPECT_EQ(b->CollideRect.Right, c.rect.Right);
        EXPECT_EQ(b->CollideRect.Bottom, c.rect.Bottom);
        EXPECT_FLOAT_EQ(b->LeftBorder->X, b->X - 21 * c.scale);
        EXPECT_FLOAT_EQ(b->RightBorder->X, b->X + (c.width - 21) * c.scale);
        b->Highlight->Kill();
        b->Kill();
    }
    // The shadow: 5 wider each side, from 12 above the bottom to H + 40 - 25 below the top.
    TButtonSetSprite* b = Make();
    const TPoint4& q = b->Shadow->Quad;
    // The middle runs from 462 to 562, and 5 more on each side gives 457 and 567.
    EXPECT_FLOAT_EQ(q[0].x, 457);
    EXPECT_FLOAT_EQ(q[1].x, 567);
    EXPECT_FLOAT_EQ(q[0].y, 372 + 56 - 12);
    EXPECT_FLOAT_EQ(q[2].y, 372 + 56 + 40 - 25);
    b->SetAlpha(128);
    // The shadow keeps its own strength of 185 and is scaled by the button's alpha: 185 x 128 /
    // 255 = 92.9, rounded to 93. The borders take the 128 unchanged.
    EXPECT_EQ(b->Shadow->Alpha, 93);
    EXPECT_EQ(b->LeftBorder->Alpha, 128);
}

TEST_F(ButtonTest, DrawOrderAndCaptionColours) {
    TButtonSetSprite* b = Make();
    b->SyncHighlight();
    b->Highlight->SetImage(std::string(kBase) + "_light");
    b->Highlight->SetVisible(true);
    b->Highlight->SetAlpha(200);
    b->SetAlpha(128);
    // Emptied so that the indexes below count from the first quad of this draw.
    quads.clear();
    b->DoDraw();
    canvas.Flush();
    // Back to front: shadow, the three button slices, the three highlight slices, then the caption
    // twice, first as glow and then as main text. The highlight therefore brightens the plate
    // without covering the text.
    EXPECT_EQ(DrawnNames(),
              (std::vector<std::string>{"/b_shadow", "/b_middle", "/b_border", "/b_border", "/b_light_middle",
                                        "/b_light_border", "/b_light_border", "/cap.font_u", "/cap.font_u"}));
    // The middle is cut to the width; the glow pass lies one pixel right of and below the main pass.
    EXPECT_FLOAT_EQ(quads[1].corners[1].x - quads[1].corners[0].x, 100);
    // The caption comes last, so with a single glyph quad 7 is the glow and quad 8 the main pass.
    const auto& glow = quads[7];
    const auto& main = quads[8];
    EXPECT_FLOAT_EQ(glow.corners[0].x - main.corners[0].x, 1);
    EXPECT_FLOAT_EQ(main.corners[0].x, 512 - 4); // centred on the middle part
    // The button's top is at 372, the caption offset adds 22, and half of the 8 pixel glyph is
    // taken off to centre it on that line.
    EXPECT_FLOAT_EQ(main.corners[0].y, 372 + 22 - 4);
    EXPECT_EQ(main.colors[0], 0x80000400u); // alpha 128 as the top byte
    EXPECT_EQ(main.colors[3], 0x803F009Bu);
    EXPECT_EQ(glow.colors[0], 0x8043C7FFu);

    // Disabled: grey images, no hit, the disabled colours; any other state is only stored.
    b->SetEnabled(0);
    EXPECT_FALSE(b->Collidable);
    quads.clear();
    b->Highlight->SetVisible(false);
    b->DoDraw();
    EXPECT_EQ(quads[1].image, "/b_middle_gs");
    EXPECT_EQ(quads[2].image, "/b_border_gs");
    // The colour's own alpha byte is masked out and replaced by the button's 128, which is 0x80.
    EXPECT_EQ(quads.back().colors[0], (ButtonDisabledCaptionColours[0] & 0xFFFFFFu) | 0x80000000u);
    b->SetEnabled(7);
    // The value 7 is kept, yet the grey image from state 0 stays, since only 0 and 1 change the
    // look.
    EXPECT_EQ(b->EnabledState, 7);
    EXPECT_EQ(b->ImageName, "/b_middle_gs");
    b->SetEnabled(1);
    EXPECT_TRUE(b->Collidable);
    EXPECT_EQ(b->ImageName, "/b_middle");

    // An empty caption list keeps the caption.
    b->SetCaption(TASTextArray{}, "", {}, {}, {}, false, 0, false, 2, 9, false);
    EXPECT_EQ(b->CaptionLines.Lines, std::vector<std::string>{"O"});
    EXPECT_TRUE(b->CaptionOn);
}

TEST_F(ButtonTest, HighlightFadesOutByItself) {
    struct Case {
        double step;
        int stepsToHide;
    };
    // A highlight at 255 loses one step per move. With step 8, 31 moves take off 248 and leave 7,
    // so the 32nd move reaches the end; alpha stops at 0 rather than going negative.
    const Case cases[] = {{1.0, 255}, {8.0, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TButtonSetSprite* b = Make();
        b->FadeStep = c.step;
        b->Highlight->SetVisible(true);
        b->Highlight->SetAlpha(255);
        // Stops one move short, so that the checks pin down the exact move at which the highlight
        // disappears.
        for (int i = 1; i < c.stepsToHide; ++i) b->DoMove(1);
        EXPECT_TRUE(b->Highlight->Visible);
        b->DoMove(1);
        EXPECT_FALSE(b->Highlight->Visible);
        EXPECT_EQ(b->Highlight->Alpha, 0);
        b->Kill();
    }
    // Kill takes the borders, the shadow and the highlight with the button.
    const int before = engine->CountAliveOfClass<TSprite>();
    Make()->Kill();
    EXPECT_EQ(engine->CountAliveOfClass<TSprite>(), before);
}

// The generated button images, drawn in their states on a real device.
TEST(ButtonPixels, SnapshotOfTheStates) {
    OffscreenDevice gpu(640, 300);
    // A machine without a usable GL device skips the test instead of failing it.
    if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
    engine_test::GameLogCapture log;
    ResetScreenModeTables();
    GameOptions.Resolution = 2;
    platform::Archive archive(platform::kArchiveMagic);
    archive.OpenMode = platform::opReadOnly;
    // Reads the archive from the build folder, so the game's data must have been built before this
    // test runs.
    archive.SetFileName(testing_support::BuildDir() / "Data" / "Graphic" / "Main.dan");
    ASSERT_TRUE(archive.Update());
    platform::ImageList images;
    for (int i = 0; i < archive.RecordCount(); ++i) {
        const std::string key = archive.RecordKey(i);
        if (archive.RecordType(i) != platform::kRecordImage) continue;
        // Keeps names that start with "/buttons/" or contain ".font_u"; the other images are not
        // needed for this picture.
        if (key.rfind("/buttons/", 0) != 0 && key.find(".font_u") == std::string::npos) continue;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(archive.ReadRecord(i, bytes));
        ASSERT_NE(images.AddFromRecord(key, std::move(bytes)), nullptr) << key;
    }
    // Makes the build folder count as the program's folder until the overrides are cleared after
    // the frame.
    platform::SetRootOverridesForTests(testing_support::BuildDir(), GameOptions.DataFolder);
    TAsphyreCanvas canvas;
    ASSERT_TRUE(CreateGameFonts(images, canvas));
    TSpriteEngine engine(&canvas, &images);
    const char* base = "/buttons/button2ws/button_2_ws";
    struct State {
        const char* caption;
        float x, y;
        int enabled;
        bool lit;
    };
    // "Main menu" and "Play" share an x and differ in y by 120, so the lit and the plain button
    // can be compared at the same spot on their plates.
    const State states[] = {{"Continue", 170, 60, 1, false},
                            {"Main menu", 470, 60, 1, true},
                            {"Locked", 170, 180, 0, false},
                            {"Play", 470, 180, 1, false}};
    std::vector<TButtonSetSprite*> buttons;
    for (const State& s : states) {
        auto* b = new TButtonSetSprite(&engine);
        b->SetImage(base);
        b->SetScale(0.8f, 0.8f);
        b->SetWidth(200);
        b->SetBorderOffsets(21, -21);
        b->SetCenter(s.x, s.y);
        b->UpdateClickRect();
        b->SetCaption(TASTextArray{{s.caption}}, FontSimple, {0, 22}, ButtonCaptionColours,
                      ButtonDisabledCaptionColours, true, 255, true, 0.9, 0, true);
        b->SetShadow({5, -10}, {0, 0}, 185);
        b->SetAlpha(255);
        b->SyncHighlight();
        b->Highlight->SetImage(std::string(base) + "_light");
        // The highlight is prepared on all four buttons, but only the lit one shows it, at full
        // alpha.
        b->Highlight->SetVisible(s.lit);
        b->Highlight->SetAlpha(s.lit ? 255 : 0);
        b->SetEnabled(s.enabled);
        buttons.push_back(b);
    }
    const auto frame = gpu.Frame(
        [&] {
            for (TButtonSetSprite* b : buttons) b->DoDraw();
            canvas.Flush();
        },
        platform::MakeColor(96, 70, 44, 255));
    // The pixels are already copied out, so the globals can be reset before the checks. Fonts in
    // particular must not go on using the images and canvas, which are locals of this test.
    Fonts.Clear();
    platform::SetRootOverridesForTests({}, {});
    GameOptions = TGameOptions{};
    // Inside the plate of an enabled button it is parchment (warm and light), a disabled one is grey.
    const auto warm = OffscreenDevice::At(frame, 640, 100, 60);
    // The plate is 200 x 0.8 = 160 wide around x 170, from 90 to 250, so x 100 lies inside it near
    // the left end, away from the centred caption.
    const auto grey = OffscreenDevice::At(frame, 640, 100, 180);
    // Red is in the lowest byte and blue in the third, so warm means red well above blue; for grey
    // the two must be within 3 of each other.
    EXPECT_GT(warm & 255, ((warm >> 16) & 255) + 30);
    EXPECT_NEAR(static_cast<int>(grey & 255), static_cast<int>((grey >> 16) & 255), 3);
    // The lit button is lighter than the plain one at the same spot, the same all along its plate.
    const auto sum = [](std::uint32_t c) { return (c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255); };
    const auto litAt = [&](int x) { return sum(OffscreenDevice::At(frame, 640, x, 68)); };
    // Both samples lie 8 pixels below their button's centre: 68 against 60, and 188 against 180.
    EXPECT_GT(litAt(470), sum(OffscreenDevice::At(frame, 640, 470, 188)));
    // The lit plate runs from 390 to 550, so these four points sit close to its two ends, where a
    // highlight slice that was too short or misplaced would show.
    for (int x : {392, 400, 540, 548}) EXPECT_NEAR(litAt(x), litAt(470), 12) << x;
    // The picture is saved for people to look at; it is not compared with a stored one.
    EXPECT_TRUE(
        testing_support::WritePng(testing_support::SnapshotFolder() / "buttons.png", frame, 640, 300));
}

} // namespace
