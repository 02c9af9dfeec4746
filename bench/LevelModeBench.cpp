// A full 144-tile level (two layers, two golds) on the offscreen GL device: the CPU cost of one update
// step of the main engine in play (every tile's move with a hovered and a selected tile) and of one
// rendered frame (the engine drawn through the canvas into the back buffer and presented). The tile strip
// is a plain 128 x 128 strip of 52 patterns, the size of the generated faces.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
#include "mahjong/LevelsUnit.h"
#include "mahjong/MahjongGameUnit.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/OptionsUnit.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Level {
    Level() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GameOptions.Resolution = 2;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !window.Create("bench", 1024, 768)) return;
        device = std::make_unique<platform::Device>(window);
        device->SetSize(1024, 768);
        if (!device->Initialize()) return;
        const std::vector<std::uint8_t> px(128 * 128 * 4 * TileFaceFrames, 200);
        images.AddFromRecord("/dices_layout_1", platform::BuildImageRecord(128, 128, TileFaceFrames, px));
        const std::vector<std::uint8_t> shadow(48 * 58 * 4, 80);
        images.AddFromRecord("/diceshadow", platform::BuildImageRecord(48, 58, 1, shadow));
        engine = std::make_unique<TSpriteEngine>(&canvas, &images);
        MainSpriteEngine = engine.get();
        CurrentScene = 1;
        // 96 tiles on layer 0 (8 rows of 12), 48 on layer 1 over their middle.
        Board = TMapClass(2);
        int kind = 0;
        for (int r = 2; r <= 16; r += 2)
            for (int c = 6; c <= 28; c += 2) Board.Set(c, r, 0, 1 + (kind++ / 2) % 42);
        for (int r = 2; r <= 16; r += 2)
            for (int c = 11; c <= 21; c += 2) Board.Set(c, r, 1, 1 + (kind++ / 2) % 42);
        Board.Set(6, 2, 0, GoldKind);
        Board.Set(28, 16, 0, GoldKind);
        ForEachTileInCreationOrder(Board, CreateDiceSprite);
        ApplyBoardKinds();
        for (auto& ref : DiceSprites) ref->Y = static_cast<float>(ref->RestY);
        DealState = 0;
        RefreshTiles(0);
        ok = DiceSprites.size() == 144;
        for (int i = 0; i < static_cast<int>(DiceSprites.size()) && TileSelection.Count == 0; ++i)
            SelectTile(i);
        device->OnRender = [this] { engine->Draw(); };
    }
    ~Level() {
        FreeDiceSprites();
        if (engine) engine->FreeDead();
        MainSpriteEngine = nullptr;
        engine.reset();
        Board = TMapClass();
        if (device) device->Finalize();
        device.reset();
        window.Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    platform::Window window;
    std::unique_ptr<platform::Device> device;
    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::unique_ptr<TSpriteEngine> engine;
    bool ok = false;
};

void BM_LevelUpdateStep(benchmark::State& state) {
    Level level;
    if (!level.ok) {
        state.SkipWithError("no offscreen device or level");
        return;
    }
    TDiceSprite* hovered = DiceSpriteAt(10);
    for (auto _ : state) {
        HandleDiceCursor(hovered);
        level.engine->Move(1.0);
        level.engine->FreeDead();
    }
    state.counters["tiles"] = static_cast<double>(DiceSprites.size());
}
BENCHMARK(BM_LevelUpdateStep);

void BM_LevelRenderedFrame(benchmark::State& state) {
    Level level;
    if (!level.ok) {
        state.SkipWithError("no offscreen device or level");
        return;
    }
    for (auto _ : state) {
        level.device->Render(platform::kOpaqueBlack, true);
        level.device->PresentBackBuffer();
    }
    state.counters["sprites"] = static_cast<double>(level.engine->Count());
}
BENCHMARK(BM_LevelRenderedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
