#pragma once
// A sprite engine on a recording canvas: every quad the engine draws lands in `quads`.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// Adds an image of `count` opaque white patterns of w x h.
inline platform::Image* AddImage(platform::ImageList& list, const std::string& name, int w, int h,
                                 int count = 1) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4 * count, 255);
    return list.AddFromRecord(name, platform::BuildImageRecord(w, h, count, px));
}

// The corners of an axis-aligned quad.
inline platform::Quad Rect(float x, float y, float w, float h) {
    return {platform::Point2f{x, y}, platform::Point2f{x + w, y}, platform::Point2f{x + w, y + h},
            platform::Point2f{x, y + h}};
}

inline void ExpectQuadNear(const platform::Quad& actual, const platform::Quad& expected,
                           float tolerance = 1e-3f) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        engine = std::make_unique<TSpriteEngine>(&canvas, &images);
        AddImage(images, "/img", 100, 50, 4);
    }

    // The image names of the recorded quads, in drawing order.
    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> names;
        for (const auto& q : quads) names.push_back(q.image);
        return names;
    }

    TSprite* MakeSprite(const std::string& image, int z = 0) {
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
