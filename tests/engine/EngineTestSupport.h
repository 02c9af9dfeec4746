/*
 * Gives engine tests a drawing target without a GPU and a log they can read back. The canvas hands
 * each quad to a recorder, and the helpers build the images to draw and the corners to expect.
 * Options, screen mode tables and root folders are global state, so the fixture and the log
 * capture set them up and put them back when a test ends.
 */
#pragma once
// A sprite engine on a recording canvas: every quad the engine draws lands in `quads`.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ScreenModesUnit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// Adds an image of `count` opaque white patterns of w x h.
inline platform::Image* AddImage(platform::ImageList& list, const std::string& name, int w, int h,
                                 int count = 1) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4 * count, 255);
    return list.AddFromRecord(name, platform::BuildImageRecord(w, h, count, px));
}

// The corners of an axis-aligned quad.
inline platform::Quad Rect(float x, float y, float w, float h) {
    // Corners run top left, top right, bottom right, bottom left. A negative width puts the
    // "right" corners to the left, which is how a mirrored quad is written.
    return {platform::Point2f{x, y}, platform::Point2f{x + w, y}, platform::Point2f{x + w, y + h},
            platform::Point2f{x, y + h}};
}

// Compares corner by corner in order, so the same rectangle starting from another corner fails.
inline void ExpectQuadNear(const platform::Quad& actual, const platform::Quad& expected,
                           float tolerance = 1e-3f) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

// Points the game's log at a temporary data folder for the life of a test and reads its lines back.
class GameLogCapture {
public:
    GameLogCapture() {
        std::filesystem::create_directories(temp.Path() / "game");
        std::filesystem::create_directories(temp.Path() / "data");
        platform::SetRootOverridesForTests(temp.Path() / "game", temp.Path() / "data");
        GameOptions.DataFolder = (temp.Path() / "data").string();
        LoggingEnabled = 1;
    }
    ~GameLogCapture() {
        GameOptions = TGameOptions{};
        platform::SetRootOverridesForTests({}, {});
    }
    // A copy would reset the global options and folders when it was destroyed, while the first
    // object still relied on them.
    GameLogCapture(const GameLogCapture&) = delete;
    GameLogCapture& operator=(const GameLogCapture&) = delete;

    // Reads the file anew on each call. A last piece without CR LF is left out: "a\r\nb" gives
    // just "a". A file that cannot be opened gives no lines.
    std::vector<std::string> Lines() const {
        std::ifstream in(temp.Path() / "data" / "Kelvaro.log", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
            lines.push_back(text.substr(start, at - start));
        }
        return lines;
    }
    // Counts lines that equal the text as a whole; a line that merely contains it does not count.
    int CountOf(const std::string& line) const {
        int n = 0;
        for (const auto& l : Lines()) n += l == line ? 1 : 0;
        return n;
    }

private:
    testing_support::TempDir temp{"engine-log"};
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        ResetScreenModeTables();
        // Replaces all options, DataFolder included. A GameLogCapture that is a fixture member is
        // built before SetUp and would lose its folder here.
        GameOptions = TGameOptions{};
        GameOptions.Resolution = 2; // 1024 x 768: scale 1
        engine = std::make_unique<TSpriteEngine>(&canvas, &images);
        AddImage(images, "/img", 100, 50, 4);
    }
    void TearDown() override {
        // The engine holds pointers to the canvas and the images, so it goes first, while both
        // still exist.
        engine.reset();
        GameOptions = TGameOptions{};
        ResetScreenModeTables();
    }

    // The image names of the recorded quads, in drawing order.
    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> names;
        for (const auto& q : quads) names.push_back(q.image);
        return names;
    }

    TSprite* MakeSprite(const std::string& image, int z = 0) {
        // An image that is not in the list yet is added as 10 x 10; one that exists keeps its
        // size.
        if (images.Find(image) == nullptr) AddImage(images, image, 10, 10);
        auto* s = new TSprite(engine.get());
        s->ImageName = image;
        s->SetZ(z);
        return s;
    }

    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::vector<platform::RecordedQuad> quads;
    std::unique_ptr<TSpriteEngine> engine;
};

} // namespace engine_test
