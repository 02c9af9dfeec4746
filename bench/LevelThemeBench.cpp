// One update step and one frame's draw of a generated scenery with all its buildings raised (the
// four-building locations of the last episodes are the busiest: clouds, flyers, swaying trees, a mist
// band, chimney smoke and scenery particles). The data set is read from the build folder the bench
// lies in; the draw runs without a GPU (the quads are built and handed to the 2D base).
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreImages.h"
#include "engine/AsphyreSprite.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/XParticles.h"
#include "town/LevelThemeUnit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

struct Scenery {
    explicit Scenery(int loc) {
        LoggingEnabled = 0;
        // The bench lies in <build>/bench; the data set in <build>.
        const auto game = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        platform::SetRootOverridesForTests(game, game);
        ClearIniCache();
        GameOptions.Resolution = 2;
        GameOptions.Quality = 1;
        FrameTimeStep = 0.1;
        CurrentScene = 1;
        for (const std::string name :
             {std::string("Data/Graphic/Main.dan"), std::string("Data/Graphic/Particles.dan"),
              "Data/Graphic/_Levels_" + std::to_string(loc / 3 + 1) + ".dan"}) {
            platform::Archive archive;
            archive.OpenMode = platform::opReadOnly;
            archive.SetFileName(game / name);
            ok = LoadFromArchive(images, archive) && ok;
        }
        platform::Archive particles;
        particles.OpenMode = platform::opReadOnly;
        particles.SetFileName(game / "Data/Graphic/Particles.dan");
        particles.Update();
        for (TXParticleManager* m : {&manager5, &manager7}) {
            m->Canvas = &canvas;
            ok = m->LoadTemplates(particles) > 0 && ok;
            m->Image = images.Find("/particles.image");
        }
        ParticleManagers[5] = &manager5;
        ParticleManagers[7] = &manager7;
        main = std::make_unique<TSpriteEngine>(&canvas, &images);
        theme = std::make_unique<TSpriteEngine>(&canvas, &images);
        MainSpriteEngine = main.get();
        ThemeSpriteEngine = theme.get();
        Player.Location = loc;
        Player.Locations.assign(18, TSavedLocation{});
        Player.Locations[static_cast<std::size_t>(loc)].Upgrade = loc < 4 ? 2 : loc < 12 ? 3 : 4;
        char name[16];
        std::snprintf(name, sizeof name, "loc%02d.ini", loc + 1);
        CreateLevelTheme(name);
        ok = ok && !ThemeGraphics.empty();
        for (int i = 0; i < 200; ++i) Update(); // let clouds, flyers and particles settle
    }
    ~Scenery() {
        DestroyLevelTheme(false);
        theme->FreeDead();
        main->FreeDead();
        manager5.Clear();
        manager7.Clear();
        ParticleManagers[5] = ParticleManagers[7] = nullptr;
        MainSpriteEngine = ThemeSpriteEngine = nullptr;
    }
    void Update() {
        theme->Move(1.0);
        main->Move(1.0);
        manager5.Update(float(FrameTimeStep / 50.0));
        manager7.Update(float(FrameTimeStep / 50.0));
    }

    bool ok = true;
    platform::ImageList images;
    TAsphyreCanvas canvas;
    TXParticleManager manager5, manager7;
    std::unique_ptr<TSpriteEngine> main, theme;
};

void BM_SceneryUpdateStep(benchmark::State& state) {
    Scenery scenery(static_cast<int>(state.range(0)));
    if (!scenery.ok) state.SkipWithError("generated data set not found next to the bench");
    for (auto _ : state) scenery.Update();
    state.counters["sprites"] = scenery.theme->Count();
    state.counters["particles"] = [&] {
        int n = 0;
        for (int i = 0; i < scenery.manager7.LiveCount(); ++i) n += scenery.manager7.System(i)->LiveCount();
        return n;
    }();
}
BENCHMARK(BM_SceneryUpdateStep)->Arg(12)->Arg(15)->Arg(16)->Arg(17);

void BM_SceneryDraw(benchmark::State& state) {
    Scenery scenery(static_cast<int>(state.range(0)));
    if (!scenery.ok) state.SkipWithError("generated data set not found next to the bench");
    for (auto _ : state) {
        scenery.theme->Draw();
        scenery.canvas.Flush();
    }
    state.counters["sprites"] = scenery.theme->Count();
}
BENCHMARK(BM_SceneryDraw)->Arg(12)->Arg(15)->Arg(16)->Arg(17);

} // namespace
