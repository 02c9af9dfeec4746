#include "particles/ParticleFixture.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/EffectsUnit.h"
#include "shell/Functions.h"

#include <gtest/gtest.h>

using namespace particles_test;

namespace {

// A main engine, manager 1 and manager 5 for the mask effects, restored afterwards.
class MaskFxTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEngine_ = MainSpriteEngine;
        savedManagers_ = ParticleManagers;
        savedScene_ = CurrentScene;
        MainSpriteEngine = &engine_;
        ParticleManagers = {};
        ParticleManagers[1] = &tiles_;
        ParticleManagers[5] = &interface_;
        CurrentScene = 6;
        // A 4 x 2 mask: opaque black at (1, 0), (3, 0) and (3, 1).
        AddPicture(images_, "/fx/mask", 4, 2, [](int x, int y) -> std::uint32_t {
            return (x == 1 && y == 0) || (x == 3) ? 0xFF000000u : 0u;
        });
        const TParticleTemplate steady = SteadyTemplate(200, 1e9f, 0.5f);
        for (TXParticleManager* m : {&tiles_, &interface_}) m->AddTemplate("/fx/glow.pss", steady);
    }
    void TearDown() override {
        tiles_.Clear();
        interface_.Clear();
        engine_.FreeDead();
        MainSpriteEngine = savedEngine_;
        ParticleManagers = savedManagers_;
        CurrentScene = savedScene_;
    }
    // One update step of the frame loop: the engine's moves, manager 1 at its rate, manager 5's zero step.
    void Step() {
        engine_.Move(1.0);
        engine_.FreeDead();
        tiles_.Update(static_cast<float>(FrameTimeStep / 25.0));
        interface_.Update(0);
    }

    platform::ImageList images_;
    TAsphyreCanvas canvas_;
    TSpriteEngine engine_{&canvas_, &images_};
    TXParticleManager tiles_, interface_;
    SeedGuard seeds_;

private:
    TSpriteEngine* savedEngine_ = nullptr;
    std::array<TXParticleManager*, 9> savedManagers_{};
    int savedScene_ = 0;
};

} // namespace

TEST_F(MaskFxTest, EmitsFromTheScaledMaskAndStopsWhenItsLifeRunsOut) {
    TMaskFxSprite* fx = CreateMaskFx("/fx/glow.pss", "/FX/Mask", 1, 100, 200, 2.0, 1.0, 1.0);
    ASSERT_NE(fx, nullptr);
    ParticleRef system = fx->ParticleSystem;
    ASSERT_TRUE(system);
    ASSERT_EQ(system->Emitters().size(), 3u);
    EXPECT_EQ(system->Emitters()[0].X, 2); // (1, 0) x 2
    EXPECT_EQ(system->Emitters()[2].Y, 2); // (3, 1) x 2
    EXPECT_GT(system->LiveCount(), 0);     // the pre-run: 200 x 0.1 = 20 particles
    for (int i = 0; i < system->LiveCount(); ++i) {
        const TParticle& p = system->Particle(i);
        EXPECT_TRUE(p.Pos.X == 102 || p.Pos.X == 106) << p.Pos.X;
    }

    for (int i = 0; i < 9; ++i) Step();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->Running());
    EXPECT_FALSE(fx->Dead());
    Step(); // the tenth step ends its life
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->Running());
    EXPECT_GT(system->LiveCount(), 0); // the particles run out under manager 1
    for (int i = 0; i < 200 && system; ++i) Step();
    EXPECT_FALSE(system);
}

TEST_F(MaskFxTest, TheMainMenuDropsEveryEffectAndAMissingTemplateStillCountsDown) {
    TMaskFxSprite* own = CreateMaskFx("/fx/glow.pss", "/fx/mask", 5, 0, 0, 1.0, 50.0, 10.0);
    SpriteRef<TMaskFxSprite> none = CreateMaskFx("/fx/missing.pss", "/fx/mask", 1, 0, 0, 1.0, 0.1, 0);
    SpriteRef<TMaskFxSprite> outside = CreateMaskFx("/fx/glow.pss", "/fx/mask", 7, 0, 0, 1.0, 0.1, 0);
    ASSERT_TRUE(own && none && outside);
    ParticleRef system = own->ParticleSystem;
    ASSERT_TRUE(system);
    EXPECT_FALSE(none->ParticleSystem);
    EXPECT_FALSE(outside->ParticleSystem);

    // Kind 5 advances its own system by 0.003 per step.
    const int before = system->LiveCount();
    const float age = system->EmitterAge();
    Step();
    EXPECT_NEAR(system->EmitterAge() - age, 0.003f, 1e-6);
    EXPECT_GE(system->LiveCount(), before);
    EXPECT_FALSE(none); // counted down, killed and freed without a system
    EXPECT_FALSE(outside);

    CurrentScene = 3;
    Step();
    EXPECT_FALSE(system); // dropped and freed by manager 5's zero step
    EXPECT_EQ(engine_.Count(), 0);
}

TEST_F(MaskFxTest, FreeAllEndsLiveEffectsAndLeavesOtherSprites) {
    TMaskFxSprite* fx = CreateMaskFx("/fx/glow.pss", "/fx/missing-mask", 1, 5, 5, 1.0, 100.0, 1.0);
    auto* plain = new TSprite(&engine_);
    ASSERT_NE(fx, nullptr);
    ParticleRef system = fx->ParticleSystem;
    ASSERT_TRUE(system);
    ASSERT_EQ(system->Emitters().size(), 1u); // a missing mask keeps the emitter at (0, 0)
    // The manager frees the system under the sprite: the sprite's later calls must not touch it.
    system->Stop(true);
    tiles_.Update(0);
    EXPECT_FALSE(fx->ParticleSystem);
    FreeAllMaskFx();
    EXPECT_TRUE(fx->Dead());
    EXPECT_FALSE(plain->Dead());
    fx->FreeMaskFx(true); // a second free is harmless
}

TEST(MaskPoints, RowsOfPointsThatDifferFromTheKeyWithTrimAndOrigin) {
    platform::ImageList images;
    // Row 0: 4 set pixels; row 1: 5 set pixels; row 2: none; on an opaque black background.
    platform::Image* image = AddPicture(images, "/rows", 6, 3, [](int x, int y) -> std::uint32_t {
        if (y == 0 && x < 4) return 0xFF00FF00u;
        if (y == 1 && x >= 1) return 0x00000000u; // transparent counts: it differs from opaque black
        return 0xFF000000u;
    });
    const TScreenParticlesArray plain = ImageMaskPoints(image, 0xFF000000u);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].size(), 4u);
    EXPECT_EQ(plain[1].size(), 5u);
    EXPECT_EQ(plain[1][0].X, 1);
    EXPECT_EQ(plain[1][0].Y, 1);
    EXPECT_TRUE(plain[2].empty());

    const TScreenParticlesArray trimmed = BuildMaskPoints(image, 0xFF000000u, 2, {8, 3});
    ASSERT_EQ(trimmed.size(), 3u);
    EXPECT_TRUE(trimmed[0].empty()); // 4 points, 2 x 2 trimmed
    ASSERT_EQ(trimmed[1].size(), 1u);
    EXPECT_EQ(trimmed[1][0].X, 8 + 3);
    EXPECT_EQ(trimmed[1][0].Y, 3 + 1);
    EXPECT_TRUE(BuildMaskPoints(nullptr, 0, 0, {}).empty());
}
