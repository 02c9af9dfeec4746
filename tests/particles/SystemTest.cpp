#include "particles/ParticleFixture.h"
#include "shell/SmoothColorUnit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particles_test;

TEST(ParticleRandom, FollowsItsOwnSequenceFromSeedZeroAndIgnoresBoundOrder) {
    SeedGuard guard;
    // Seeds 2531011, 505908858, 3539360597: upper halves 38, 7719, 54006.
    EXPECT_FLOAT_EQ(ParticleRandom(0, 65535), 38.0f);
    EXPECT_FLOAT_EQ(ParticleRandom(10, 10 + 65535), 10.0f + 7719.0f);
    EXPECT_FLOAT_EQ(ParticleRandom(65535, 0), 54006.0f);
    EXPECT_EQ(ParticleSeed, 3539360597u);

    ParticleSeed = 0;
    const float forward = ParticleRandom(2, 5);
    ParticleSeed = 0;
    EXPECT_FLOAT_EQ(ParticleRandom(5, 2), forward);
    EXPECT_FLOAT_EQ(forward, 2.0f + 3.0f * 38.0f / 65535.0f);
    EXPECT_EQ(RandSeed, 0u); // the runtime generator is not touched

    for (int i = 0; i < 5000; ++i) {
        const float v = ParticleRandom(-1, 1);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(SmoothColor, ClampsAlphaTo254AndPacksWithHalvesToEven) {
    struct Case {
        float in[4];
        float out[4];
    };
    const Case cases[] = {
        {{300, 256, -1, 300}, {255, 255, 0, 254}},
        {{255, 0, 12.5f, 255}, {255, 0, 12.5f, 255}},
        {{-0.1f, 100, 200, -5}, {0, 100, 200, 0}},
    };
    for (const Case& c : cases) {
        TSmoothColor colour;
        SetSmoothColor(colour, true, c.in[0], c.in[1], c.in[2], c.in[3]);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour.C[i], c.out[i]) << i;
    }
    TSmoothColor colour;
    SetSmoothColor(colour, false, 0.5f, 1.5f, 2.5f, 254.5f);
    EXPECT_EQ(SmoothColorToInt(colour), 0xFE020200u);
    const TSmoothColor step = SmoothColorStep(FillSmoothColor(10), 0x80FF0014u, 2);
    EXPECT_FLOAT_EQ(step.C[0], 5);
    EXPECT_FLOAT_EQ(step.C[1], -5);
    EXPECT_FLOAT_EQ(step.C[2], 122.5f);
    EXPECT_FLOAT_EQ(step.C[3], 59);
}

TEST(ParticleSystem, CarriesTheEmissionRemainderAcrossUpdates) {
    SeedGuard guard;
    TXParticleSystem system(25000);
    system.SetTemplate(SteadyTemplate(120, 1e9f, 1e9f));
    system.Start();
    int total = 0;
    for (int i = 0; i < 1000; ++i) {
        const int before = system.LiveCount();
        system.Update(0.004f);
        const int emitted = system.LiveCount() - before;
        ASSERT_TRUE(emitted == 0 || emitted == 1) << i;
        ASSERT_LE(std::fabs(system.EmissionRemainder()), 0.5f);
        total += emitted;
    }
    EXPECT_NEAR(total, 480, 1);
}

TEST(ParticleSystem, EmitterStopsAtItsLifetimeAndParticlesRunOutTheirLives) {
    SeedGuard guard;
    TXParticleSystem system(25000);
    system.SetTemplate(SteadyTemplate(10, 1.0f, 0.5f));
    system.Start();
    ASSERT_TRUE(system.Running());
    for (int i = 0; i < 9; ++i) system.Update(0.1f);
    EXPECT_TRUE(system.Running());
    EXPECT_EQ(system.LiveCount(), 5); // five steps' worth, the older ones dead
    system.Update(0.1f);
    EXPECT_FALSE(system.Running());
    for (int i = 0; i < 5; ++i) system.Update(0.1f);
    EXPECT_EQ(system.LiveCount(), 0);

    // A lifetime of 0 never starts; nor does a system without emitters.
    TXParticleSystem never(10);
    never.SetTemplate(SteadyTemplate(10, 0, 1));
    never.Start();
    EXPECT_FALSE(never.Running());
    TXParticleSystem bare(10);
    bare.SetTemplate(SteadyTemplate(10, 5, 1));
    bare.ClearEmitters();
    bare.Start();
    EXPECT_FALSE(bare.Running());
}

TEST(ParticleSystem, StopsAtTheCapacityAndDrawsTheEmitterFromTheRuntimeGenerator) {
    SeedGuard guard;
    TXParticleSystem system(7);
    system.SetTemplate(SteadyTemplate(1000, 10, 10));
    system.Start();
    system.Update(0.1f); // 100 asked for
    EXPECT_EQ(system.LiveCount(), 7);
    // One runtime draw per particle, even with one emitter.
    std::uint32_t seed = 0;
    for (int i = 0; i < 7; ++i) seed = seed * 134775813u + 1u;
    EXPECT_EQ(RandSeed, seed);
}

TEST(ParticleSystem, RunsSizeRotationAndColourInTwoStretches) {
    SeedGuard guard;
    TParticleTemplate t = SteadyTemplate(0, 1, 1.0f);
    t.SizeStart = 0;
    t.SizeMiddle = 1;
    t.SizeEnd = 0.25f;
    t.RotationStart = 0;
    t.RotationMiddle = 2;
    t.RotationEnd = 0;
    t.ColorStart = 0x00000000u;
    t.ColorMiddle = 0xFFC80064u; // r 100, b 200, alpha 255
    t.ColorEnd = 0x00000000u;
    t.MiddlePoint = 0.5f;
    TXParticleSystem system(10);
    system.SetTemplate(t);
    system.Emit();
    ASSERT_EQ(system.LiveCount(), 1);
    for (int i = 0; i < 4; ++i) system.Update(0.1f);
    EXPECT_NEAR(system.Particle(0).Color.C[0], 80, 1e-3);
    EXPECT_NEAR(system.Particle(0).Color.C[2], 160, 1e-3);
    system.Update(0.1f);
    const TParticle& middle = system.Particle(0);
    EXPECT_NEAR(middle.Size, 1.0f, 1e-4);
    EXPECT_NEAR(middle.Rotation, 2.0f, 1e-4);
    // The colour step of the crossing update already runs at the re-aimed rate: 160 - 160 / 0.5 x 0.1.
    EXPECT_NEAR(middle.Color.C[2], 128, 1e-3);
    EXPECT_NEAR(middle.Color.C[0], 64, 1e-3);
    for (int i = 0; i < 4; ++i) system.Update(0.1f);
    const TParticle& late = system.Particle(0);
    EXPECT_NEAR(late.Size, 0.25f + 0.75f * 0.1f / 0.5f, 1e-3); // 0.1 before death, heading to 0.25
    EXPECT_NEAR(late.Rotation, 2.0f * 0.1f / 0.5f, 1e-3);
    EXPECT_NEAR(late.Color.C[2], 0, 0.05);
    system.Update(0.1f);
    EXPECT_EQ(system.LiveCount(), 0);

    // With the middle point at the end the particle never turns and ends at its middle values.
    t.MiddlePoint = 1;
    system.SetTemplate(t);
    system.Emit();
    for (int i = 0; i < 9; ++i) system.Update(0.1f);
    EXPECT_NEAR(system.Particle(0).Size, 0.9f, 1e-4);
    EXPECT_NEAR(system.Particle(0).Rotation, 1.8f, 1e-4);
}

TEST(ParticleSystem, ZeroLifeOrMiddleNeverDividesByZero) {
    SeedGuard guard;
    TParticleTemplate t = SteadyTemplate(0, 1, 0);
    t.LastFrame = 4;
    TXParticleSystem dead(10);
    dead.SetTemplate(t);
    dead.Emit();
    EXPECT_EQ(dead.LiveCount(), 0);

    t = SteadyTemplate(0, 1, 1);
    t.MiddlePoint = 0;
    t.SizeStart = 3;
    t.SizeMiddle = 2;
    t.SizeEnd = 0;
    TXParticleSystem flat(10);
    flat.SetTemplate(t);
    flat.Emit();
    ASSERT_EQ(flat.LiveCount(), 1);
    EXPECT_FLOAT_EQ(flat.Particle(0).Size, 2);
    flat.Update(0.5f);
    EXPECT_TRUE(std::isfinite(flat.Particle(0).Size));
    EXPECT_NEAR(flat.Particle(0).Size, 1.0f, 1e-4); // from the middle value toward death
}

TEST(ParticleSystem, AccelerationsAndGravityScaleByTen) {
    SeedGuard guard;
    TParticleTemplate t = SteadyTemplate(0, 1, 10);
    t.GravityMin = t.GravityMax = 2;
    TXParticleSystem system(10);
    system.SetTemplate(t);
    system.Emit();
    system.Update(0.5f);
    // velocity.y = 2 * 10 * 0.5 = 10, then position += 10 * 0.5
    EXPECT_NEAR(system.Particle(0).Velocity.Y, 10, 1e-4);
    EXPECT_NEAR(system.Particle(0).Pos.Y, 5, 1e-4);

    t = SteadyTemplate(0, 1, 10);
    t.RadialMin = t.RadialMax = 1;
    TXParticleSystem radial(10);
    radial.SetTemplate(t);
    radial.ClearEmitters();
    radial.AddEmitter({3, 0}); // to the right of the centre
    radial.Emit();
    radial.Update(0.1f);
    EXPECT_NEAR(radial.Particle(0).Velocity.X, 1.0f, 1e-4); // pushed away from the centre
    EXPECT_NEAR(radial.Particle(0).Velocity.Y, 0.0f, 1e-4);
}

TEST(ParticleSystem, MovingSpreadsEmissionOrDragsTheCloud) {
    SeedGuard guard;
    TParticleTemplate t = SteadyTemplate(1000, 100, 100);
    TXParticleSystem system(25000);
    system.SetTemplate(t);
    system.MoveTo({0, 0}, false);
    system.Start();
    system.MoveTo({100, 0}, false);
    EXPECT_FLOAT_EQ(system.PreviousPosition().X, 0);
    system.Update(0.1f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < system.LiveCount(); ++i) {
        lo = std::min(lo, system.Particle(i).Pos.X);
        hi = std::max(hi, system.Particle(i).Pos.X);
    }
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, 90); // the trail covers the path
    EXPECT_FLOAT_EQ(system.PreviousPosition().X, 100);

    const TPoint2 first = system.Particle(0).Pos, last = system.Particle(system.LiveCount() - 1).Pos;
    system.MoveBy({5, 7}, true);
    EXPECT_FLOAT_EQ(system.Particle(0).Pos.X - first.X, 5);
    EXPECT_FLOAT_EQ(system.Particle(system.LiveCount() - 1).Pos.Y - last.Y, 7);
    EXPECT_FLOAT_EQ(system.PreviousPosition().X, 105);

    system.Stop(false);
    system.MoveTo({300, 300}, false);
    EXPECT_FLOAT_EQ(system.PreviousPosition().X, 300); // stopped: no trail
}

TEST(ParticleSystem, EmittersFromAMaskScaleWithTiesToEven) {
    platform::ImageList images;
    // Opaque black at (2,0), (0,1), (2,2); one nearly black and one transparent black pixel.
    platform::Image* mask = AddPicture(images, "/mask", 3, 3, [](int x, int y) -> std::uint32_t {
        if ((x == 2 && y == 0) || (x == 0 && y == 1) || (x == 2 && y == 2)) return 0xFF000000u;
        if (x == 1 && y == 1) return 0xFF000001u;
        return 0x00000000u;
    });
    TXParticleSystem system(10);
    system.SetEmittersFromMask(nullptr, 0xFF000000u);
    ASSERT_EQ(system.Emitters().size(), 1u); // untouched
    system.SetEmittersFromMask(mask, 0xFF000000u);
    ASSERT_EQ(system.Emitters().size(), 3u);
    // Columns left to right, each top to bottom.
    EXPECT_EQ(system.Emitters()[0].X, 0);
    EXPECT_EQ(system.Emitters()[0].Y, 1);
    EXPECT_EQ(system.Emitters()[1].X, 2);
    EXPECT_EQ(system.Emitters()[1].Y, 0);
    EXPECT_EQ(system.Emitters()[2].Y, 2);

    system.ScaleEmitters(1.25f); // (0,1.25) (2.5,0) (2.5,2.5) -> (0,1) (2,0) (2,2)
    EXPECT_EQ(system.Emitters()[1].X, 2);
    EXPECT_EQ(system.Emitters()[0].Y, 1);
    system.ScaleEmitters(1.5f); // compounds: (0,1.5) (3,0) (3,3) -> (0,2) (3,0) (3,3)
    EXPECT_EQ(system.Emitters()[0].Y, 2);
    EXPECT_EQ(system.Emitters()[1].X, 3);

    TXParticleSystem kept(10);
    kept.KeepUnscaled = true;
    kept.SetEmittersFromMask(mask, 0xFF000000u);
    kept.ScaleEmitters(1.5f);
    kept.ScaleEmitters(1.5f); // from the unscaled copy each time
    EXPECT_EQ(kept.Emitters()[1].X, 3);
    EXPECT_EQ(kept.Emitters()[0].Y, 2);
}

TEST(ParticleSystem, TakesItsRandomDrawsInTheFixedOrder) {
    SeedGuard guard;
    TParticleTemplate t = SteadyTemplate(0, 1, 1);
    t.LifeMin = 1;
    t.LifeMax = 3;
    t.Direction = 0.5f;
    t.Spread = 1;
    t.SpeedMin = 10;
    t.SpeedMax = 20;
    t.GravityMin = 1;
    t.GravityMax = 2;
    t.RadialMin = 3;
    t.RadialMax = 4;
    t.TangentialMin = 5;
    t.TangentialMax = 6;
    t.SizeStart = 1;
    t.SizeMiddle = 3;
    t.SizeVariation = 0.5f;
    t.RotationStart = 0;
    t.RotationMiddle = 2;
    t.RotationVariation = 1;
    t.ColorStart = 0x00000000u;
    t.ColorMiddle = 0xC8C8C8C8u;
    t.ColorVariation = 1;
    t.AlphaVariation = 0.5f;
    TXParticleSystem system(10);
    system.SetTemplate(t);
    system.MoveTo({0, 0}, false);
    system.Start();
    system.MoveTo({100, 0}, false); // previous (0, 0), position (100, 0)
    system.Emit();
    ASSERT_EQ(system.LiveCount(), 1);
    const TParticle& p = system.Particle(0);

    // The generator replayed by its formula, draw after draw.
    std::uint32_t seed = 0;
    auto draw = [&seed](double lo, double hi) {
        seed = seed * 214013u + 2531011u;
        return static_cast<float>(lo + (seed >> 16) / 65535.0 * (hi - lo));
    };
    const float life = draw(1, 3);
    const float u = draw(0, 1);
    const float angle = 0.5f + draw(0, 1) - 0.5f;
    const float speed = draw(10, 20);
    const float gravity = draw(1, 2), radial = draw(3, 4), tangential = draw(5, 6);
    const float size = draw(1, 2);
    const float rotation = draw(0, 2);
    const float f = draw(0, 1), g = draw(0, 0.5);
    EXPECT_EQ(ParticleSeed, seed);
    EXPECT_FLOAT_EQ(p.Life, life);
    EXPECT_FLOAT_EQ(p.MiddleTime, life * 0.5f);
    EXPECT_NEAR(p.Pos.X, 100 * u, 1e-3);
    EXPECT_NEAR(p.Velocity.X, std::sin(angle) * speed, 1e-4);
    EXPECT_NEAR(p.Velocity.Y, std::cos(angle) * speed, 1e-4);
    EXPECT_FLOAT_EQ(p.Gravity, gravity);
    EXPECT_FLOAT_EQ(p.Radial, radial);
    EXPECT_FLOAT_EQ(p.Tangential, tangential);
    EXPECT_FLOAT_EQ(p.Size, size);
    EXPECT_NEAR(p.SizeRate, (3 - size) / (life * 0.5f), 1e-4);
    EXPECT_FLOAT_EQ(p.Rotation, rotation);
    EXPECT_NEAR(p.Color.C[0], 200 * f, 1e-3);
    EXPECT_NEAR(p.Color.C[3], 200 * g, 1e-3);
    EXPECT_NEAR(p.CentreOffset.X, 100 - p.Pos.X, 1e-3);
}
