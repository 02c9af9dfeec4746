/*
 * Prepares the global state that the scenery code reads, and puts it back after each test. SetUp
 * points the engine and particle manager globals at objects owned by the fixture and resets the
 * player and scene state; a test then builds a theme, advances it with Step and looks at the
 * sprites or at the quads gathered by the recorder. TearDown works in the opposite direction: the
 * theme goes first, then dead sprites, then the globals and last the engines. A derived fixture
 * must call both.
 */
#pragma once
// A game folder with a theme file, the scenery and main engines on a recording canvas, and scenery
// particle managers with one template each.
#include "engine/AsphyreCanvas.h"
#include "engine/AsphyreSprite.h"
#include "mahjong/MahjongGameUnit.h"
#include "platform/Image.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/ProfilesUnit.h"
#include "shell/RandomUnit.h"
#include "shell/ShellFixture.h"
#include "shell/XParticles.h"
#include "town/LevelThemeUnit.h"

#include <memory>

class ThemeFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        GameOptions.Quality = 1;
        GameOptions.Resolution = 2;
        FrameTimeStep = 0.1;
        canvas.SetRecorder([this](const platform::RecordedQuad& q) { quads.push_back(q); });
        main = std::make_unique<TSpriteEngine>(&canvas, &images);
        theme = std::make_unique<TSpriteEngine>(&canvas, &images);
        MainSpriteEngine = main.get();
        ThemeSpriteEngine = theme.get();
        Player = TPlayer{};
        Player.Location = 0;
        // One entry for each location index from 0 to 17.
        Player.Locations.assign(18, TSavedLocation{});
        TParticleTemplate smoke;
        smoke.EmissionRate = 20;
        smoke.EmitterLifetime = 1000;
        smoke.LifeMin = smoke.LifeMax = 1;
        smoke.SizeStart = smoke.SizeMiddle = smoke.SizeEnd = 4;
        smoke.ColorStart = smoke.ColorMiddle = smoke.ColorEnd = 0xFFFFFFFF;
        for (TXParticleManager* m : {&managers[0], &managers[1]}) {
            m->Canvas = &canvas;
            m->AddTemplate("/smoke.pss", smoke);
        }
        // The table is global, so it is copied before slots 5 and 7 are overwritten, and TearDown
        // writes the copy back.
        savedManagers = ParticleManagers;
        ParticleManagers[5] = &managers[0];
        ParticleManagers[7] = &managers[1];
        DealState = 0;
        UpgradeBuilding = {};
        CurrentScene = 1;
    }
    void TearDown() override {
        // The theme is destroyed while both engines still exist, because FreeDead has to run on
        // them afterwards to release its sprites.
        DestroyLevelTheme(false);
        theme->FreeDead();
        main->FreeDead();
        ParticleManagers = savedManagers;
        MainSpriteEngine = ThemeSpriteEngine = nullptr;
        theme.reset();
        main.reset();
        Player = TPlayer{};
        RandomScript = nullptr;
        DealState = 0;
        UpgradeBuilding = {};
        ThemeShadowLevel = 255.0;
        CurrentScene = 0;
        ShellFixture::TearDown();
    }

    // The fill value goes into all four channels of every pixel, so the default gives opaque white
    // and 0 gives full transparency.
    void AddImage(const std::string& name, int w, int h, int count = 1, std::uint8_t fill = 255) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4 * count, fill);
        images.AddFromRecord(name, platform::BuildImageRecord(w, h, count, px));
    }
    void WriteTheme(const std::string& name, const std::string& text) {
        PutText(GameDir() / "Data" / "LevelsThemes" / name, text);
        // Without this, a test that rewrites a theme under the same name could still get the
        // earlier text.
        ClearIniCache();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            theme->Move(1.0);
            main->Move(1.0);
        }
    }

    // The engines hold pointers to the image list and the canvas. Both are declared before them
    // and are therefore destroyed after them.
    platform::ImageList images;
    TAsphyreCanvas canvas;
    std::vector<platform::RecordedQuad> quads;
    std::unique_ptr<TSpriteEngine> main, theme;
    TXParticleManager managers[2];
    std::array<TXParticleManager*, 9> savedManagers{};
};
