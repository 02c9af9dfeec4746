#include "shell/EffectsUnit.h"
#include "shell/XParticles.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(ParticleStartup, CreatesTheManagersWithTheGeneratedTemplatesAndTheHelpFigureMask) {
    testing_support::GameHarness game;
    game.Start();
    game.Seconds(2.5); // through the start timer into the start-up loading

    TXParticleManager* first = ParticleManagers[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Image, nullptr);
    EXPECT_EQ(first->Image->Name(), "/particles.image");
    EXPECT_GT(first->TemplateCount(), 60);
    EXPECT_GE(first->IndexOfTemplate("/Mahjong_KilledDiceExplosion_01.pss"), 0);
    for (int index : {2, 3, 4, 5, 7, 8}) {
        ASSERT_NE(ParticleManagers[index], nullptr) << index;
        EXPECT_EQ(ParticleManagers[index]->TemplateNames(), first->TemplateNames()) << index;
        EXPECT_EQ(ParticleManagers[index]->Image, first->Image) << index;
    }

    // Every generated template spawns and runs to finite values, and none drew a warning when loaded.
    for (const std::string& name : first->TemplateNames()) {
        ParticleRef system = first->Spawn(name, {500, 400});
        ASSERT_TRUE(system) << name;
        for (int i = 0; i < 60; ++i) system->Update(0.1f / 25);
        for (int i = 0; i < system->LiveCount(); ++i) {
            const TParticle& p = system->Particle(i);
            ASSERT_TRUE(std::isfinite(p.Pos.X) && std::isfinite(p.Pos.Y) && std::isfinite(p.Size)) << name;
        }
        system->ClearEmitters();
        system->Stop(true);
    }
    first->Update(0);
    EXPECT_EQ(first->LiveCount(), 0);
    const auto lines = game.LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Creating particle managers...") != std::string::npos;
    }));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Particle template ") != std::string::npos;
    }));

    EXPECT_EQ(HoteiProgressFx.TemplateName, "/mahjongpanel/help_hotei_progress.pss");
    EXPECT_EQ(HoteiProgressFx.MaskHeight, 128);
    ASSERT_EQ(HoteiProgressFx.Rows.size(), 128u);
    // Trimmed by 10 at each end and shifted by (8, 3): the figure's middle row starts inside it.
    const auto& row = HoteiProgressFx.Rows[90];
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front().Y, 93);
    EXPECT_GT(row.front().X, 8 + 10);
    // Shut-down takes the managers with the canvas and the images they draw with.
    ParticleRef survivor = ParticleManagers[5]->Spawn("/interface/shop/smoke01.pss", {0, 0});
    ASSERT_TRUE(survivor);
    game.Shutdown();
    EXPECT_FALSE(survivor);
    for (TXParticleManager* manager : ParticleManagers) EXPECT_EQ(manager, nullptr);
}
