/*
 * Drives DevicePresent on an offscreen device whose present results and cooperative levels are
 * injected, so that device loss can be played through without a real one. Each test reads the
 * outcome from four places: the return value, the game log, the notices sent by the device, and
 * the global flags for a lost device and a finished reset. Those flags carry over from one present
 * to the next, so the order of the calls within a test matters.
 */
#include "EngineTestSupport.h"
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreDevices.h"
#include "platform/Device.h"
#include "support/OffscreenDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::CooperativeLevel;
using platform::PresentResult;

namespace {

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves the test body out, but TearDown still runs; clearing a hook that
        // was not set does no harm.
        if (!gpu.Ok()) GTEST_SKIP() << "no offscreen GL device";
        DeviceResetDone = true;
        DeviceLostFlag = false;
        // Keeps the notices in order of arrival and passes each on to the canvas.
        gpu.Device().AddNoticeListener([this](int notice) {
            notices.push_back(notice);
            canvas.HandleNotice(notice);
        });
        RerenderLevelPreviewsHook = [this] { ++previewRenders; };
    }
    void TearDown() override { RerenderLevelPreviewsHook = nullptr; }

    // Presents once with the given injected answers.
    bool Present(PresentResult result, std::vector<CooperativeLevel> levels = {}) {
        gpu.Device().InjectPresentResults({result});
        gpu.Device().InjectCooperativeLevels(std::move(levels));
        return DevicePresent(gpu.Device());
    }

    engine_test::GameLogCapture gameLog;
    // Declared before the device, which sends its last notice when it goes.
    std::vector<int> notices;
    // The listener hands that last notice to the canvas too, so the canvas must also outlive the
    // device.
    TAsphyreCanvas canvas;
    int previewRenders = 0;
    testing_support::OffscreenDevice gpu{32, 32};
};

} // namespace

TEST_F(PresentTest, ALostDeviceLogsOnceAndComesBackWhenItCanBeReset) {
    EXPECT_FALSE(Present(PresentResult::DeviceLost, {CooperativeLevel::Lost}));
    EXPECT_FALSE(Present(PresentResult::DeviceLost, {CooperativeLevel::Lost}));
    EXPECT_EQ(gameLog.Lines(), (std::vector<std::string>{"D3DERR_DEVICELOST"}));
    EXPECT_EQ(notices, (std::vector<int>{platform::kNoticeLost}));
    EXPECT_TRUE(DeviceLostFlag);

    const int resets = gpu.Device().ResetCount();
    // The present that brings the device back still returns false, although its reset succeeded.
    // No second lost notice is sent, since the first loss already gave one.
    EXPECT_FALSE(Present(PresentResult::DeviceLost, {CooperativeLevel::NotReset}));
    EXPECT_EQ(gpu.Device().ResetCount(), resets + 1);
    EXPECT_EQ(notices, (std::vector<int>{platform::kNoticeLost, platform::kNoticeRestored}));
    EXPECT_FALSE(DeviceLostFlag);
    EXPECT_EQ(gameLog.Lines().size(), 1u);
    EXPECT_EQ(previewRenders, 1); // the free-play previews come back with the device

    // The next loss is a new one: one more line.
    EXPECT_FALSE(Present(PresentResult::DeviceLost, {CooperativeLevel::Lost}));
    EXPECT_EQ(gameLog.Lines().size(), 2u);
    EXPECT_TRUE(Present(PresentResult::Ok));
}

TEST_F(PresentTest, NotResetAndInvalidCallLogWhileNoResetIsPending) {
    struct Case {
        PresentResult result;
        const char* line;
    };
    const Case cases[] = {
        {PresentResult::DeviceNotReset, "D3DERR_DEVICENOTRESET , starting device reset"},
        {PresentResult::InvalidCall, "D3DERR_INVALIDCALL , starting device reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Set again for each case, because the first present clears it and the second then stays
        // silent.
        DeviceResetDone = true;
        EXPECT_FALSE(Present(c.result));
        EXPECT_FALSE(Present(c.result));
        EXPECT_EQ(gameLog.CountOf(c.line), 1);
        EXPECT_FALSE(DeviceResetDone);
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(PresentTest, ADriverFailureResetsAndAFailedResetEndsTheDevice) {
    // Unlike a lost device, a driver failure with a successful reset counts as a good present, and
    // both notices come from this one call.
    EXPECT_TRUE(Present(PresentResult::DriverInternalError));
    EXPECT_EQ(notices, (std::vector<int>{platform::kNoticeLost, platform::kNoticeRestored}));

    // A back buffer beyond the texture limit cannot be made: the reset fails and the device is finalised.
    notices.clear();
    gpu.Device().SetSize(8192, 8192);
    EXPECT_FALSE(Present(PresentResult::DriverInternalError));
    EXPECT_FALSE(gpu.Device().Initialized());
    // Once finalised, the device fails a present with no injected result at all.
    EXPECT_FALSE(DevicePresent(gpu.Device()));
}
