#include "engine/AsphyreDevices.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/CursorUnit.h"
#include "shell/MessagesUnit.h"
#include "shell/TextDrawing.h"
#include "shell/TextsUnit.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using testing_support::GameHarness;

namespace {

using Op = TMessageOperation;

// The game up to the end of its start-up load, with the scene fader the answers switch through.
struct MessageBoxFixture : ::testing::Test {
    GameHarness game;

    void SetUp() override {
        game.Options["FullScreen"] = "1";
        game.Options["Resolution"] = "2";
        game.Start();
        ASSERT_TRUE(game.RunUntil([&] { return game.Form().Timer1Ticks() >= 2 && CurrentScene != 4; }, 400));
        CreateSceneFader();
        CurrentScene = 3;
        ClickFlag = false;
        InputLocked = false;
    }
    void TearDown() override {
        DrawGameTextHook = nullptr;
        game.Shutdown();
    }

    static TASTextMessage Text(int sizeX, int sizeY, int lines = 3) {
        TASTextMessage text;
        for (int i = 0; i < lines; ++i) text.Text.Lines.push_back("line " + std::to_string(i));
        text.SizeX = sizeX;
        text.SizeY = sizeY;
        text.OffsetY = 40;
        text.Leading = 34;
        text.Centered = 0;
        text.OffsetX = 60;
        return text;
    }

    // Update steps until the box stands idle; the number of steps taken.
    static int UnrollFully(int limit = 500) {
        int steps = 0;
        while (MessageScroll && MessageScroll->State != 4 && steps < limit) {
            UpdateMessageScroll();
            ++steps;
        }
        return steps;
    }

    static TMsgButtonSprite* Button(int id) {
        if (!MessageScroll) return nullptr;
        for (auto& ref : MessageScroll->Buttons)
            if (ref && ref->Id == id) return ref.Get();
        return nullptr;
    }

    static void Click(int id) {
        ClickFlag = true;
        MessageButtonClick(Button(id));
    }
};

} // namespace

TEST(MessageAnswers, EveryButtonOfEveryMessageDoesWhatTheTableSays) {
    struct Case {
        int button, message;
        bool close;
        int code;
        double speed;
        Op op;
    } cases[] = {
        {1, 10, true, 0, 0, Op::OpenProfileChooser},
        {1, 11, true, 0, 0, Op::OpenProfileChooser},
        {1, 16, false, 25, 30, Op::None},
        {1, 0, true, 0, 0, Op::None},
        {1, 5, true, 0, 0, Op::None},
        {2, 1, true, 19, 70, Op::None},
        {2, 2, false, 2, 55, Op::None},
        {2, 3, false, 4, 55, Op::None},
        {2, 4, false, 3, 55, Op::None},
        {2, 5, false, 32, 55, Op::None},
        {2, 6, false, 33, 55, Op::None},
        {2, 7, false, 9, 55, Op::None},
        {2, 8, false, 11, 55, Op::None},
        {2, 9, false, 28, 55, Op::None},
        {2, 12, true, 0, 0, Op::DeleteSelectedProfile},
        {2, 13, true, 0, 0, Op::KeepScreenMode},
        {2, 14, false, 14, 0, Op::RestartProfile},
        {2, 15, false, 20, 30, Op::None},
        {2, 0, true, 0, 0, Op::None},
        {2, 16, true, 0, 0, Op::None},
        {3, 13, true, 0, 0, Op::RevertScreenMode},
        {3, 1, true, 0, 0, Op::None},
        {3, 12, true, 0, 0, Op::None},
        {4, 15, true, 16, 55, Op::None},
        {4, 1, false, 0, 0, Op::None},
        {4, 0, false, 0, 0, Op::None},
        {7, 1, false, 0, 0, Op::None},
    };
    for (const auto& c : cases) {
        const TMessageAnswer a = MessageAnswer(c.button, c.message);
        SCOPED_TRACE("button " + std::to_string(c.button) + " message " + std::to_string(c.message));
        EXPECT_EQ(a.Close, c.close);
        EXPECT_EQ(a.SwitchCode, c.code);
        if (c.code != 0 && c.op == Op::None) {
            EXPECT_DOUBLE_EQ(a.FadeSpeed, c.speed);
        }
        EXPECT_EQ(a.Operation, c.op);
    }
}

TEST_F(MessageBoxFixture, FadesInUnrollsAndOnlyThenTakesClicks) {
    ShowMessageScroll(Text(600, 320), 2, 1);
    ASSERT_TRUE(MessageScrollOpen());
    ASSERT_NE(Button(2), nullptr);
    ASSERT_NE(Button(3), nullptr);
    EXPECT_EQ(Button(4), nullptr);

    // 10.125 per step: 26 steps to full alpha, the shade at 0.4 of it.
    for (int i = 0; i < 25; ++i) UpdateMessageScroll();
    EXPECT_EQ(MessageScroll->State, 1);
    UpdateMessageScroll();
    EXPECT_EQ(MessageScroll->State, 2);
    EXPECT_EQ(MessageScroll->Shade->Alpha, 102);
    EXPECT_FALSE(Button(2)->Collidable);

    const int steps = UnrollFully();
    EXPECT_LT(steps, 500);
    EXPECT_DOUBLE_EQ(MessageScroll->Height, 320.0);
    EXPECT_TRUE(Button(2)->Collidable);
    EXPECT_TRUE(MessageScrollIdleWith(1));
    // Two buttons a quarter of the paper's width either side of the centre, 50 above its bottom.
    EXPECT_FLOAT_EQ(Button(2)->X + Button(2)->ScaledWidth() / 2, 512 - 600 * 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(Button(3)->X + Button(3)->ScaledWidth() / 2, 512 + 600 * 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(Button(2)->Y + Button(2)->ScaledHeight() / 2, 384 + 320 * 0.4f - 50);
}

TEST_F(MessageBoxFixture, RecordsWithoutASizeOrShorterThanTheStartStillGetAnswerableBoxes) {
    for (int sizeY : {0, 40}) {
        ShowMessageScroll(Text(0, sizeY), 1, 0);
        EXPECT_LT(UnrollFully(), 500) << sizeY;
        ASSERT_NE(Button(1), nullptr);
        EXPECT_TRUE(Button(1)->Collidable);
        const TCollideRect r = Button(1)->CollideRect;
        EXPECT_GT(r.Right - r.Left, 0);
        EXPECT_GT(r.Bottom - r.Top, 0);
        Click(1);
        EXPECT_FALSE(MessageScrollOpen()) << sizeY;
    }
}

TEST_F(MessageBoxFixture, LinesAppearAsThePaperUnrolls) {
    std::vector<std::string> drawn;
    DrawGameTextHook = [&](const TGameTextLine& line) {
        if (line.Text.rfind("line", 0) == 0) drawn.push_back(line.Text);
    };
    ShowMessageScroll(Text(600, 400, 8), 1, 0);
    DrawMessageScroll();
    // The paper opens from the middle: 60 pixels of it show only the line at its centre (glow, then line).
    EXPECT_EQ(drawn, (std::vector<std::string>{"line 3", "line 3"}));
    while (MessageScroll->Height < 200) UpdateMessageScroll();
    drawn.clear();
    DrawMessageScroll();
    const std::size_t partly = drawn.size();
    EXPECT_GT(partly, 0u);
    EXPECT_GT(partly, 2u);
    EXPECT_LT(partly, 16u);
    UnrollFully();
    drawn.clear();
    DrawMessageScroll();
    EXPECT_GT(drawn.size(), partly);
    // Each line twice: the glow pass, then the line itself.
    EXPECT_EQ(drawn.size() % 2, 0u);
}

TEST_F(MessageBoxFixture, AnswersCloseSwitchOrStayAsTheirRowSays) {
    // Later on anything but message 15 does nothing.
    ShowMessageScroll(Text(600, 300), 3, 1);
    UnrollFully();
    Click(4);
    EXPECT_TRUE(MessageScrollIdleWith(1));
    EXPECT_FALSE(ClickFlag);

    // Yes on "exit to the menu" switches and leaves the box up for the fade.
    ShowMessageScroll(Text(600, 300), 2, 2);
    UnrollFully();
    Click(2);
    EXPECT_TRUE(MessageScrollOpen());
    ASSERT_TRUE(SceneFader);
    EXPECT_EQ(SceneFader->SwitchCode, 2);
    EXPECT_DOUBLE_EQ(SceneFader->Speed, 55 * 1.5);

    // While the fader is shown the buttons neither light up nor answer.
    TMsgButtonSprite* no = Button(3);
    ASSERT_NE(no, nullptr);
    Click(3);
    EXPECT_FALSE(no->HighlightShown);
    EXPECT_TRUE(MessageScrollOpen());
    SceneFader->Visible = false;

    // Yes on "delete the profile" with nothing deleted: the question becomes the delete-error notice.
    ShowMessageScroll(Text(600, 300), 2, 12);
    UnrollFully();
    Click(2);
    ASSERT_TRUE(MessageScrollOpen());
    EXPECT_EQ(MessageScroll->MessageId, 0);
    EXPECT_EQ(MessageScroll->Kind, 1);

    // Without ClickFlag a button only lights up.
    UnrollFully();
    MessageButtonClick(Button(1));
    EXPECT_TRUE(Button(1)->HighlightShown);
    EXPECT_EQ(Button(1)->HighlightAlpha, 255);
    EXPECT_TRUE(MessageScrollOpen());
    Click(1);
    EXPECT_FALSE(MessageScrollOpen());
    // Nothing else reacts once the box is gone.
    MessageButtonClick(nullptr);
}

TEST_F(MessageBoxFixture, ANewBoxReplacesTheOpenOneAndClosingFreesEveryPart) {
    ShowMessageScroll(Text(600, 300), 2, 3);
    const int overlay = OverlaySpriteEngine->Count();
    EXPECT_EQ(MainSpriteEngine->CountAliveOfClass<TMsgButtonSprite>(), 2);
    ShowMessageScroll(Text(500, 260), 1, 0);
    EXPECT_EQ(OverlaySpriteEngine->Count(), overlay);
    EXPECT_EQ(MainSpriteEngine->CountAliveOfClass<TMsgButtonSprite>(), 1);
    CloseMessageScroll();
    EXPECT_FALSE(MessageScrollOpen());
    EXPECT_EQ(MainSpriteEngine->CountAliveOfClass<TMsgButtonSprite>(), 0);
    // Paper, its two ends, the shade and two rollers with two knobs and a shadow each are freed.
    EXPECT_EQ(OverlaySpriteEngine->Count(), overlay - 12);
}

TEST_F(MessageBoxFixture, SnapshotsOfTheBoxWithOneAndTwoButtons) {
    // The button pictures come with the three-slice button; small wooden stand-ins show where they sit.
    auto& images = game.Form().Images;
    std::vector<std::uint8_t> middle(40 * 48 * 4), border(2 * 20 * 48 * 4);
    for (std::size_t i = 0; i < middle.size(); i += 4) {
        middle[i] = 40;
        middle[i + 1] = 80;
        middle[i + 2] = 130;
        middle[i + 3] = 255;
    }
    for (std::size_t i = 0; i < border.size(); i += 4) {
        border[i] = 20;
        border[i + 1] = 50;
        border[i + 2] = 90;
        border[i + 3] = 255;
    }
    images.AddFromRecord("/buttons/button2ws/button_2_ws_middle",
                         platform::BuildImageRecord(40, 48, 1, middle));
    images.AddFromRecord("/buttons/button2ws/button_2_ws_border",
                         platform::BuildImageRecord(20, 48, 2, border));

    TASTextMessage text = Text(600, 320);
    for (int kind : {1, 2}) {
        ShowMessageScroll(text, kind, kind == 1 ? 0 : 1);
        UnrollFully();
        game.Form().Device.Render(platform::kOpaqueBlack, true);
        DevicePresent(game.Form().Device);
        EXPECT_FALSE(game.Snapshot(kind == 1 ? "message-one-button" : "message-two-buttons").empty());
    }
    // Half unrolled: the rollers stand apart by the unrolled height.
    ShowMessageScroll(text, 2, 1);
    while (MessageScroll->State == 1 || MessageScroll->Height < 180) UpdateMessageScroll();
    const float gap = MessageScroll->BottomRoller->Y - MessageScroll->TopRoller->Y;
    EXPECT_NEAR(gap, MessageScroll->Height * 0.8 + 12, 0.5);
    game.Form().Device.Render(platform::kOpaqueBlack, true);
    DevicePresent(game.Form().Device);
    game.Snapshot("message-unrolling");
}

TEST_F(MessageBoxFixture, TheNoticePanelFadesOutFiveAStep) {
    CreateMainSprites();
    ASSERT_TRUE(NoticeSprite);
    ShowNoticePanel(0, 20, 1);
    EXPECT_TRUE(NoticeSprite->Visible);
    EXPECT_EQ(NoticeSprite->Alpha, 255);
    EXPECT_FLOAT_EQ(NoticeSprite->Y, 384 - NoticeSprite->PatternHeight() * 0.4f + 20);
    FrameTimeStep = 0.1;
    for (int i = 0; i < 50; ++i) NoticeSprite->DoMove(1.0);
    EXPECT_EQ(NoticeSprite->Alpha, 5);
    NoticeSprite->DoMove(1.0);
    EXPECT_EQ(NoticeSprite->Alpha, 0);
    // At alpha 0 nothing of it is drawn.
    int lines = 0;
    DrawGameTextHook = [&](const TGameTextLine&) { ++lines; };
    DrawNoticeText();
    EXPECT_EQ(lines, 0);
    ShowNoticePanel(0, 0, 0);
    EXPECT_FALSE(NoticeSprite->Visible);
}
