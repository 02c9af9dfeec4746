// One update step's move and one frame's draw of a full engine: 5,000 animated sprites spread over Z and
// the visible window, drawn through the canvas in screen mode 1 (no GPU: the quads are built and handed to
// the 2D base, which has no texture to fill). The draw benchmarks run with 8 images in the list and with
// 1,000 (about what the game loads), since every draw looks its image up by name.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
#include "platform/Image.h"
#include "shell/OptionsUnit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 5000;

struct Scene {
    explicit Scene(int imageCount = 8) {
        GameOptions.Resolution = 1;
        const std::vector<std::uint8_t> px(32 * 32 * 4 * 16, 255);
        for (int i = 0; i < imageCount; ++i) {
            images.AddFromRecord("/fx/anim" + std::to_string(i), platform::BuildImageRecord(32, 32, 16, px));
        }
        engine = std::make_unique<TSpriteEngine>(&canvas, &images);
        for (int i = 0; i < kSprites; ++i) {
            auto* s = new TAnimatedSprite(engine.get());
            const int image = (i * 7919) % imageCount;
            s->SetAnimationSimple("/fx/anim" + std::to_string(image), 0, 16, 0.05f + 0.01f * (i % 5), true,
                                  static_cast<std::uint8_t>(i % 3));
            s->X = float((i * 37) % 1000);
            s->Y = float((i * 53) % 740);
            s->SetZ(i % 50);
            s->SetDrawMode(i % 3); // scaled, rotated and corner-coloured quads
            s->Angle = 0.01f * float(i);
            s->ScaleX = s->ScaleY = 0.8f;
        }
    }
    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::unique_ptr<TSpriteEngine> engine;
};

void BM_MoveAnimatedSprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.engine->Move(1.0);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_MoveAnimatedSprites)->Unit(benchmark::kMicrosecond);

void BM_DrawAnimatedSprites(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.engine->Draw();
        scene.engine->FreeDead();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_DrawAnimatedSprites)->Arg(8)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MoveAndDrawAnimatedSprites(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.engine->Move(1.0);
        scene.engine->Draw();
        scene.engine->FreeDead();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_MoveAndDrawAnimatedSprites)->Arg(8)->Arg(1000)->Unit(benchmark::kMillisecond);

// Creating and killing sprites every frame, as effects do: the insertion by Z and the dead list.
void BM_SpawnAndFreeSprites(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            auto* s = new TAnimatedSprite(scene.engine.get());
            s->SetZ(i % 50);
            s->Kill();
        }
        scene.engine->FreeDead();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SpawnAndFreeSprites)->Unit(benchmark::kMicrosecond);

} // namespace
