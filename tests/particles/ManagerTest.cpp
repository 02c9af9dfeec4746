/*
 * Checks how the particle manager hands out, frees and draws particle systems. Templates are
 * registered first, then spawned by name or index, and the tests keep handles that turn null once
 * the manager frees the system behind them. Freeing happens inside Update, so even a zero step is
 * used to collect finished systems. The drawing test replaces the global scale table and scripts
 * the global random generator, and puts both back so that later tests are unaffected.
 */
#include "engine/AsphyreCanvas.h"
#include "particles/ParticleFixture.h"
#include "shell/ScreenModesUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace particles_test;

namespace {
// Registration order sets the indices: 0 emits practically forever, 1 has no emitting time at all,
// 2 emits for 0.1 and its particles live 0.2.
TXParticleManager& ManagerWith(TXParticleManager& m) {
    m.AddTemplate("/run.pss", SteadyTemplate(10, 1e9f, 1));
    m.AddTemplate("/never.pss", SteadyTemplate(10, 0, 1));
    m.AddTemplate("/Burst.pss", SteadyTemplate(100, 0.1f, 0.2f));
    return m;
}
} // namespace

TEST(ParticleManager, The501stSpawnFailsAndUnknownNamesGiveNothing) {
    TXParticleManager manager;
    ManagerWith(manager);
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(manager.Spawn("/run.pss", {1, 2})) << i;
    EXPECT_FALSE(manager.Spawn("/run.pss", {1, 2}));
    EXPECT_EQ(manager.LiveCount(), 500);
    manager.Clear();
    EXPECT_EQ(manager.LiveCount(), 0);

    ManagerWith(manager);
    EXPECT_FALSE(manager.Spawn("/missing.pss", {0, 0}));
    EXPECT_FALSE(manager.SpawnByIndex(-1, {0, 0}));
    // The three templates were registered a second time after Clear, and index 3 must still be out
    // of range: the manager holds three templates, not six.
    EXPECT_FALSE(manager.SpawnByIndex(3, {0, 0}));
    // Registered as "/Burst.pss", so the lookup has to ignore case.
    ParticleRef burst = manager.Spawn("/BURST.pss", {7, 8});
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->Running());
    EXPECT_FLOAT_EQ(burst->PreviousPosition().X, 7); // placed while stopped: no trail from (0, 0)
    EXPECT_FLOAT_EQ(burst->Y, 8);
}

TEST(ParticleManager, FreesFinishedSystemsAndTheirHandlesReadNull) {
    TXParticleManager manager;
    ManagerWith(manager);
    ParticleRef a = manager.Spawn("/never.pss", {0, 0});
    ParticleRef b = manager.Spawn("/run.pss", {0, 0});
    ParticleRef c = manager.Spawn("/never.pss", {0, 0});
    ParticleRef d = manager.Spawn("/burst.pss", {0, 0});
    ASSERT_TRUE(a && b && c && d);

    // A zero step only frees: a is freed, d (the last) takes its slot and is visited, c goes too.
    manager.Update(0);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    ASSERT_TRUE(b && d);
    EXPECT_EQ(manager.LiveCount(), 2);
    EXPECT_EQ(manager.System(0), d.Get());
    // A step of zero length emits nothing, even for a running system.
    EXPECT_EQ(b->LiveCount(), 0);

    // The burst stops emitting by itself, its particles die, then it is freed under its owner's handle.
    for (int i = 0; i < 10 && d; ++i) manager.Update(0.05f);
    // Emission ends at 0.1 and the last particle dies about 0.2 later, so roughly 0.3 is needed
    // and the loop allows 10 x 0.05 = 0.5.
    EXPECT_FALSE(d);
    EXPECT_TRUE(b);
    EXPECT_GT(b->LiveCount(), 0);

    // The particles of b are still alive here and a zero step does not age them, so b can be freed
    // only because Stop(true) drops them at once.
    b->ClearEmitters();
    b->Stop(true);
    manager.Update(0);
    EXPECT_FALSE(b);
    EXPECT_EQ(manager.LiveCount(), 0);
}

TEST(ParticleManager, MemoryGrowsWithTheParticlesNotTheCapacity) {
    TXParticleManager manager;
    manager.AddTemplate("/few.pss", SteadyTemplate(100, 1, 1));
    ParticleRef few = manager.Spawn("/few.pss", {0, 0});
    ASSERT_TRUE(few);
    EXPECT_EQ(few->Capacity(), TXParticleManager::kSystemCapacity);
    EXPECT_EQ(few->StorageBytes(), 0u);
    manager.Update(0.1f);
    // 100 per unit x 0.1 = 10 particles, which must take far less storage than the full capacity.
    EXPECT_EQ(few->LiveCount(), 10);
    EXPECT_LT(few->StorageBytes(), 64 * sizeof(TParticle));
}

TEST(ParticleDraw, MapsCullsAndOrdersThroughTheCanvas) {
    SeedGuard guard;
    platform::ImageList images;
    platform::Image* sheet = AddPicture(
        images, "/sheet", 8, 8, [](int, int) { return 0xFFFFFFFFu; }, 3);
    TAsphyreCanvas canvas;
    // Every mode scaled by (2, 1.5) for this test.
    struct ScaleGuard {
        double saved[12];
        ScaleGuard() {
            std::copy(std::begin(ScaleTable), std::end(ScaleTable), saved);
            for (int i = 0; i < 6; ++i) {
                ScaleTable[i] = 2.0;
                ScaleTable[6 + i] = 1.5;
            }
        }
        // Runs on a failed ASSERT too, which returns from the test early.
        ~ScaleGuard() { std::copy(std::begin(saved), std::end(saved), ScaleTable); }
    } scale;
    std::vector<platform::RecordedQuad> quads;
    canvas.SetRecorder([&](const platform::RecordedQuad& q) { quads.push_back(q); });

    // With a rate of 0, particles come only from the explicit Emit calls below.
    TParticleTemplate t = SteadyTemplate(0, 1, 10);
    t.BlendOp = 260;
    t.FirstFrame = 2;
    t.SizeStart = t.SizeMiddle = t.SizeEnd = 2;
    t.ColorStart = t.ColorMiddle = t.ColorEnd = 0x80402010u;
    TXParticleManager manager;
    manager.Canvas = &canvas;
    ParticleRef system = manager.CreateSystem(t, sheet, {100, 50});
    ASSERT_TRUE(system);
    system->ClearEmitters();
    system->AddEmitter({0, 0});
    system->AddEmitter({5000, 0}); // far off to the right: culled
    // The scripted draw selects the emitter: 0 gives a particle at the system's position, 1 gives
    // one at the far emitter.
    RandomScript = [](int) { return 0; };
    system->Emit();
    RandomScript = [](int) { return 1; };
    system->Emit();
    RandomScript = nullptr;
    ASSERT_EQ(system->LiveCount(), 2);

    manager.Draw(10, 20);
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    EXPECT_EQ(q.image, "/sheet");
    EXPECT_EQ(q.pattern, 2);
    EXPECT_EQ(q.blend, 260);
    EXPECT_EQ(q.colors[0], 0x80402010u);
    // System position (100, 50) plus draw offset (10, 20) is (110, 70), then view offset and scale
    // apply. Corners 0 and 2 are opposite, so their mean is the centre.
    const double cx = (110 - CurrentXOffset()) * 2.0, cy = (70 - CurrentYOffset()) * 1.5;
    // Both axes take the Y scale: 8 x 2 x 0.8 x 1.5 = 19.2 pixels wide.
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) / 2, cx, 1e-3);
    EXPECT_NEAR((q.corners[0].y + q.corners[2].y) / 2, cy, 1e-3);
    EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 19.2, 1e-3);
    EXPECT_NEAR(q.corners[3].y - q.corners[0].y, 19.2, 1e-3);

    // Hidden systems are left to their owners.
    quads.clear();
    system->Hidden = true;
    manager.Draw(0, 0);
    EXPECT_TRUE(quads.empty());
    system->Draw(&canvas, 0, 0);
    EXPECT_EQ(quads.size(), 1u);

    // Draw order: oldest first, or newest first.
    system->ClearEmitters();
    system->AddEmitter({0, 0});
    system->Stop(true);
    system->Emit();
    // Passing false leaves the first particle where it is, so the second is born 30 to its right
    // and x tells their age.
    system->MoveBy({30, 0}, false);
    system->Emit();
    quads.clear();
    system->Draw(&canvas, 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_LT(quads[0].corners[0].x, quads[1].corners[0].x);
    system->Template().DrawOrder = 1;
    quads.clear();
    system->Draw(&canvas, 0, 0);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_GT(quads[0].corners[0].x, quads[1].corners[0].x);
}
