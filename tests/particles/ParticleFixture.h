#pragma once
// Small helpers for the particle tests: templates with plain values, images from a pixel picture.
#include "platform/Image.h"
#include "shell/RandomUnit.h"
#include "shell/XParticles.h"

#include <functional>
#include <string>
#include <vector>

namespace particles_test {

// A template that emits `rate` particles per unit for `lifetime` units, each living exactly `life`.
inline TParticleTemplate SteadyTemplate(int rate, float lifetime, float life) {
    TParticleTemplate t;
    t.BlendOp = 1284;
    t.EmissionRate = rate;
    t.EmitterLifetime = lifetime;
    t.LifeMin = t.LifeMax = life;
    t.LastFrame = -1;
    t.SizeStart = t.SizeMiddle = t.SizeEnd = 1;
    t.ColorStart = t.ColorMiddle = t.ColorEnd = 0xFFFFFFFFu;
    t.MiddlePoint = 0.5f;
    return t;
}

// An image of one w x h pattern; `at(x, y)` gives the game colour 0xAABBGGRR of each pixel.
inline platform::Image* AddPicture(platform::ImageList& list, const std::string& name, int w, int h,
                                   const std::function<std::uint32_t(int, int)>& at, int patterns = 1) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < patterns; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = at(x, y);
                px.push_back(static_cast<std::uint8_t>(c >> 16)); // B
                px.push_back(static_cast<std::uint8_t>(c >> 8));  // G
                px.push_back(static_cast<std::uint8_t>(c));       // R
                px.push_back(static_cast<std::uint8_t>(c >> 24)); // A
            }
    return list.AddFromRecord(name, platform::BuildImageRecord(w, h, patterns, px));
}

// Restores both generators after a test that depends on their sequence.
struct SeedGuard {
    std::uint32_t particle = ParticleSeed;
    std::uint32_t runtime = RandSeed;
    SeedGuard() {
        ParticleSeed = 0;
        RandSeed = 0;
    }
    ~SeedGuard() {
        ParticleSeed = particle;
        RandSeed = runtime;
    }
};

} // namespace particles_test
