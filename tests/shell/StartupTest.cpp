#include "engine/AsphyreFonts.h"
#include "engine/AsphyreImages.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/TextsUnit.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::GameHarness;

namespace {

// The position of a line in the log, or -1.
int Position(const std::vector<std::string>& lines, const std::string& line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

} // namespace

TEST(Startup, RunsHeadlessThroughTheStartTimerAndShutsDownInOrder) {
    GameHarness game;
    game.Start();
    ASSERT_FALSE(game.Form().Closing());
    EXPECT_FALSE(StartupDone);

    // Before the start timer's second tick the frame timer is off: nothing is drawn or updated.
    game.Seconds(1.5);
    EXPECT_FALSE(StartupDone);
    EXPECT_EQ(CurrentScene, 4);

    game.Seconds(1.0);
    EXPECT_TRUE(StartupDone);
    EXPECT_EQ(game.Form().Timer1Ticks(), 2);
    EXPECT_TRUE(game.Form().Timer.Enabled);
    EXPECT_EQ(CurrentScene, 5);

    game.Seconds(2.0);
    EXPECT_EQ(game.Form().Timer1Ticks(), 2); // the start timer acts once and stops
    const auto snapshot = game.Snapshot("startup");
    EXPECT_FALSE(snapshot.empty());

    game.Shutdown();
    const auto lines = game.LogLines();
    const std::vector<std::string> order = {"Initializing device...", "Loading main res...",
                                            "Generate render target...", "Finalizing Device..."};
    int previous = -1;
    for (const auto& line : order) {
        const int at = Position(lines, line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
}

TEST(Startup, DrawsAPictureOfTheGeneratedDataThroughTheDevice) {
    GameHarness game;
    game.Options["FullScreen"] = "1";
    game.Options["Resolution"] = "2";
    game.Start();
    auto& form = game.Form();
    ASSERT_TRUE(LoadFromArchive(form.Images, form.Loading_data));
    platform::Image* background = form.Images.Find("/loading_bg");
    ASSERT_NE(background, nullptr);
    form.Device.OnRender = [&] {
        form.MyCanvas.DrawScaled(background, 0, 0, 0, 0.8, 0.8, 0, platform::kOpaqueWhite, false, false,
                                 platform::kBlendNormal);
    };
    form.Device.Render(platform::kOpaqueBlack, true);
    const auto file = game.Snapshot("loading-background");
    ASSERT_FALSE(file.empty());
    // The picture covers the whole back buffer: no pixel is left at the black clear colour.
    const auto pixels = form.Device.ReadBackBuffer();
    int black = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) ++black;
    EXPECT_LT(black, static_cast<int>(pixels.size() / 4 / 100));
    game.Shutdown();
}

TEST(Startup, CreatesTheFiveFontsAndDrawsTheFrameRateCaption) {
    GameHarness game;
    game.Start();
    ASSERT_TRUE(game.RunUntil([] { return StartupDone; }, 1000));
    EXPECT_EQ(Fonts.Count(), 5);
    ASSERT_NE(Fonts.Find("/sp_24_main_01.font_u"), nullptr);

    int captionQuads = 0;
    game.Form().MyCanvas.SetRecorder([&](const platform::RecordedQuad& q) {
        if (q.image == "/sp_24_main_01.font_u") ++captionQuads;
    });
    game.Frames(1);
    const int withoutCaption = captionQuads; // the loading screen's own text uses the font too
    captionQuads = 0;
    GameOptions.Fps = 1;
    game.Frames(1);
    EXPECT_GE(captionQuads - withoutCaption, 5); // "FPS:" and at least one digit (blanks draw nothing)
    game.Form().MyCanvas.SetRecorder(nullptr);
    game.Shutdown();
}
