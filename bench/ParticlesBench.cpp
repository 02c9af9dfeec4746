// 50 live particle systems as a busy level has them: tile glows on manager 1's step, explosion bursts
// on manager 2's step that are spawned again as they finish, and smoke columns; the cost of one update
// step and of one draw (culling, mapping and quad building; no GL device, so nothing is rasterised),
// and the particle storage the systems hold.
#include "engine/AsphyreCanvas.h"
#include "platform/Image.h"
#include "shell/XParticles.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

namespace {

TParticleTemplate Glow() { // about 50 particles a second living 0.5..1 s, in manager 1's unit (2.38 s)
    TParticleTemplate t;
    t.BlendOp = 260;
    t.LastFrame = -1;
    t.EmissionRate = 119;
    t.EmitterLifetime = 1e9f;
    t.LifeMin = 0.21f;
    t.LifeMax = 0.42f;
    t.Spread = 6.28f;
    t.SpeedMin = 0;
    t.SpeedMax = 14;
    t.SizeStart = 0.2f;
    t.SizeMiddle = 0.45f;
    t.SizeEnd = 0.2f;
    t.ColorStart = 0x0096E6FFu;
    t.ColorMiddle = 0xC896E6FFu;
    t.ColorEnd = 0x0096E6FFu;
    t.MiddlePoint = 0.5f;
    return t;
}

TParticleTemplate Burst() { // 90 particles in 0.12 s flying apart, in manager 2's unit (4.76 s)
    TParticleTemplate t = Glow();
    t.EmissionRate = 3571;
    t.EmitterLifetime = 0.025f;
    t.LifeMin = 0.084f;
    t.LifeMax = 0.19f;
    t.SpeedMin = 286;
    t.SpeedMax = 857;
    t.GravityMin = 136;
    t.GravityMax = 317;
    t.MiddlePoint = 0.3f;
    return t;
}

TParticleTemplate Smoke() { // 12 a second living 1.6..2.6 s, rising
    TParticleTemplate t = Glow();
    t.BlendOp = 1284;
    t.FirstFrame = 2;
    t.LastFrame = -1;
    t.EmissionRate = 25;
    t.LifeMin = 0.67f;
    t.LifeMax = 1.09f;
    t.Direction = 3.14159f;
    t.Spread = 0.7f;
    t.SpeedMin = 33;
    t.SpeedMax = 81;
    t.GravityMin = -13;
    t.GravityMax = -5;
    t.SizeMiddle = 0.8f;
    t.SizeEnd = 1.4f;
    return t;
}

// The outline of a tile, as its mask gives it: about 180 emitters.
void TileOutline(TXParticleSystem& s) {
    s.ClearEmitters();
    for (int i = 0; i <= 60; i += 2) {
        s.AddEmitter({i, 0});
        s.AddEmitter({i, 80});
    }
    for (int j = 2; j < 80; j += 2) {
        s.AddEmitter({0, j});
        s.AddEmitter({60, j});
    }
}

struct Level {
    TXParticleManager tiles, explosions;
    platform::ImageList images;
    TAsphyreCanvas canvas;
    int step = 0;

    Level() {
        std::vector<std::uint8_t> px(64 * 64 * 4 * 4, 255);
        platform::Image* sheet =
            images.AddFromRecord("/particles.image", platform::BuildImageRecord(64, 64, 4, px));
        for (TXParticleManager* m : {&tiles, &explosions}) {
            m->Canvas = &canvas;
            m->Image = sheet;
        }
        tiles.AddTemplate("/glow.pss", Glow());
        tiles.AddTemplate("/smoke.pss", Smoke());
        explosions.AddTemplate("/burst.pss", Burst());
        for (int i = 0; i < 30; ++i) {
            ParticleRef s = tiles.Spawn("/glow.pss", {static_cast<float>(80 + (i % 10) * 80),
                                                      static_cast<float>(150 + (i / 10) * 120)});
            TileOutline(*s.Get());
            s->Start();
        }
        for (int i = 0; i < 5; ++i) tiles.Spawn("/smoke.pss", {static_cast<float>(100 + i * 200), 700});
        // Warm up until every system carries its steady load.
        for (int i = 0; i < 300; ++i) Step();
    }

    void Step() {
        // Keep 15 bursts alive, spawning again where one has finished.
        while (explosions.LiveCount() < 15) {
            const int k = step++ % 15;
            ParticleRef s = explosions.Spawn("/burst.pss", {static_cast<float>(100 + k * 55), 400});
            TileOutline(*s.Get());
            s->Start();
        }
        tiles.Update(0.1f / 25);
        explosions.Update(0.1f / 50);
    }

    int Particles() const {
        int n = 0;
        for (const TXParticleManager* m : {&tiles, &explosions})
            for (int i = 0; i < m->LiveCount(); ++i) n += m->System(i)->LiveCount();
        return n;
    }
    double StorageMiB() const {
        double bytes = 0;
        for (const TXParticleManager* m : {&tiles, &explosions})
            for (int i = 0; i < m->LiveCount(); ++i)
                bytes += static_cast<double>(m->System(i)->StorageBytes());
        return bytes / (1024.0 * 1024.0);
    }
};

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ParticlesUpdateStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.Step();
    state.counters["systems"] = level.tiles.LiveCount() + level.explosions.LiveCount();
    state.counters["particles"] = level.Particles();
    state.counters["storage_MiB"] = level.StorageMiB();
    state.counters["reserved_at_capacity_MiB"] =
        50.0 * TXParticleManager::kSystemCapacity * sizeof(TParticle) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(ParticlesUpdateStep)->Unit(benchmark::kMicrosecond);

void ParticlesDrawFrame(benchmark::State& state) {
    Level level;
    std::size_t quads = 0;
    level.canvas.SetRecorder([&quads](const platform::RecordedQuad&) { ++quads; });
    for (auto _ : state) {
        quads = 0;
        level.tiles.Draw(0, 0);
        level.explosions.Draw(0, 0);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(ParticlesDrawFrame)->Unit(benchmark::kMicrosecond);

} // namespace
