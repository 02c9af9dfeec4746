#include "particles/ParticleFixture.h"
#include "platform/Archive.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace particles_test;

namespace {

// A ".pss" record laid out by hand, byte by byte, little-endian.
const std::vector<std::uint8_t> kFixture = {
    0x02, 0x00, 0x00, 0x00, // 0   first frame 2
    0x05, 0x00, 0x00, 0x00, // 4   last frame 5
    0xEF, 0xBE, 0xAD, 0xDE, // 8   not read
    0x04, 0x01, 0x00, 0x00, // 12  blend 260
    0x78, 0x00, 0x00, 0x00, // 16  rate 120
    0x00, 0x00, 0x20, 0x41, // 20  emitter lifetime 10.0
    0x00, 0x00, 0x00, 0x3F, // 24  life 0.5
    0x00, 0x00, 0xC0, 0x3F, // 28  life 1.5
    0x00, 0x00, 0x80, 0xBF, // 32  direction -1.0
    0x00, 0x00, 0x00, 0x40, // 36  spread 2.0
    0x01, 0xAA, 0xBB, 0xCC, // 40  relative direction 1, padding
    0x00, 0x00, 0x80, 0x3F, // 44  speed 1.0
    0x00, 0x00, 0x40, 0x40, // 48  speed 3.0
    0x00, 0x00, 0x80, 0x3E, // 52  gravity 0.25
    0x00, 0x00, 0x80, 0x40, // 56  gravity 4.0
    0x00, 0x00, 0xA0, 0x40, // 60  radial 5.0
    0x00, 0x00, 0xC0, 0x40, // 64  radial 6.0
    0x00, 0x00, 0x00, 0x41, // 68  tangential 8.0
    0x00, 0x00, 0x00, 0x3E, // 72  tangential 0.125
    0x00, 0x00, 0x00, 0x3F, // 76  size birth 0.5
    0x00, 0x00, 0x80, 0x3F, // 80  size middle 1.0
    0x00, 0x00, 0x00, 0x40, // 84  size death 2.0
    0x00, 0x00, 0x40, 0x3F, // 88  size variation 0.75
    0x00, 0x00, 0x80, 0x3E, // 92  rotation birth 0.25
    0x00, 0x00, 0x00, 0x3F, // 96  rotation middle 0.5
    0x00, 0x00, 0x40, 0x3F, // 100 rotation death 0.75
    0x00, 0x00, 0x00, 0x3E, // 104 rotation variation 0.125
    0x11, 0x22, 0x33, 0xFF, // 108 colour birth 0xFF332211
    0x44, 0x55, 0x66, 0x80, // 112 colour middle 0x80665544
    0x77, 0x88, 0x99, 0x00, // 116 colour death 0x00998877
    0x00, 0x00, 0x00, 0x3F, // 120 colour variation 0.5
    0x00, 0x00, 0x80, 0x3E, // 124 alpha variation 0.25
    0x00, 0x00, 0x40, 0x3F, // 128 middle point 0.75
    0x01, 0xDD, 0xEE, 0xFF, // 132 draw order 1, padding
};

} // namespace

TEST(ParticleTemplate, ReadsEveryFieldOfAHandLaidRecord) {
    ASSERT_EQ(kFixture.size(), kParticleTemplateSize);
    const TParticleTemplate t = DecodeParticleTemplate(kFixture);
    EXPECT_EQ(t.FirstFrame, 2);
    EXPECT_EQ(t.LastFrame, 5);
    EXPECT_EQ(t.BlendOp, 260);
    EXPECT_EQ(t.EmissionRate, 120);
    EXPECT_FLOAT_EQ(t.EmitterLifetime, 10.0f);
    EXPECT_FLOAT_EQ(t.LifeMin, 0.5f);
    EXPECT_FLOAT_EQ(t.LifeMax, 1.5f);
    EXPECT_FLOAT_EQ(t.Direction, -1.0f);
    EXPECT_FLOAT_EQ(t.Spread, 2.0f);
    EXPECT_EQ(t.RelativeDirection, 1);
    EXPECT_FLOAT_EQ(t.SpeedMin, 1.0f);
    EXPECT_FLOAT_EQ(t.SpeedMax, 3.0f);
    EXPECT_FLOAT_EQ(t.GravityMin, 0.25f);
    EXPECT_FLOAT_EQ(t.GravityMax, 4.0f);
    EXPECT_FLOAT_EQ(t.RadialMin, 5.0f);
    EXPECT_FLOAT_EQ(t.RadialMax, 6.0f);
    EXPECT_FLOAT_EQ(t.TangentialMin, 8.0f);
    EXPECT_FLOAT_EQ(t.TangentialMax, 0.125f);
    EXPECT_FLOAT_EQ(t.SizeStart, 0.5f);
    EXPECT_FLOAT_EQ(t.SizeMiddle, 1.0f);
    EXPECT_FLOAT_EQ(t.SizeEnd, 2.0f);
    EXPECT_FLOAT_EQ(t.SizeVariation, 0.75f);
    EXPECT_FLOAT_EQ(t.RotationStart, 0.25f);
    EXPECT_FLOAT_EQ(t.RotationMiddle, 0.5f);
    EXPECT_FLOAT_EQ(t.RotationEnd, 0.75f);
    EXPECT_FLOAT_EQ(t.RotationVariation, 0.125f);
    EXPECT_EQ(t.ColorStart, 0xFF332211u);
    EXPECT_EQ(t.ColorMiddle, 0x80665544u);
    EXPECT_EQ(t.ColorEnd, 0x00998877u);
    EXPECT_FLOAT_EQ(t.ColorVariation, 0.5f);
    EXPECT_FLOAT_EQ(t.AlphaVariation, 0.25f);
    EXPECT_FLOAT_EQ(t.MiddlePoint, 0.75f);
    EXPECT_EQ(t.DrawOrder, 1);

    // The writer lays the same bytes, with the padding as zeros.
    std::vector<std::uint8_t> expected = kFixture;
    for (std::size_t at : {41u, 42u, 43u, 133u, 134u, 135u}) expected[at] = 0;
    EXPECT_EQ(EncodeParticleTemplate(t), expected);
}

TEST(ParticleTemplate, ShortRecordsZeroFillAndLongRecordsStopAt136Bytes) {
    std::vector<std::uint8_t> longer = kFixture;
    longer.resize(200, 0x7F);
    EXPECT_EQ(EncodeParticleTemplate(DecodeParticleTemplate(longer)),
              EncodeParticleTemplate(DecodeParticleTemplate(kFixture)));

    const std::vector<std::uint8_t> shorter(kFixture.begin(), kFixture.begin() + 20);
    TXParticleSystem system(10);
    EXPECT_TRUE(system.LoadTemplateFromStream(shorter));
    EXPECT_EQ(system.Template().EmissionRate, 120);
    EXPECT_EQ(system.Template().EmitterLifetime, 0.0f);
    EXPECT_EQ(system.Template().MiddlePoint, 0.0f);
    EXPECT_FALSE(system.LoadTemplateFromStream({}));
}

TEST(ParticleManager, LoadsOnlyExactPssKeysAndFindsNamesWithoutCase) {
    testing_support::TempDir dir;
    const auto file = dir / "Particles.dan";
    auto rate = [](int r) {
        TParticleTemplate t = SteadyTemplate(r, 1, 1);
        return EncodeParticleTemplate(t);
    };
    ASSERT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic,
                                       {{"/Fx/Spark.pss", 2, rate(1)},
                                        {"/fx/upper.PSS", 2, rate(2)},
                                        {"/fx/near.pssx", 2, rate(3)},
                                        {"/fx/short.pss", 2, {1, 2, 3}},
                                        {"/fx/Second.pss", 2, rate(5)}}));
    platform::Archive archive;
    archive.SetFileName(file);
    ASSERT_TRUE(archive.Update());

    TXParticleManager manager;
    int counted = 0;
    static int* counter = nullptr;
    counter = &counted;
    EXPECT_EQ(manager.LoadTemplates(archive, [] { ++*counter; }), 3);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(manager.TemplateNames(),
              (std::vector<std::string>{"/fx/spark.pss", "/fx/short.pss", "/fx/second.pss"}));
    EXPECT_EQ(manager.IndexOfTemplate("/FX/SPARK.PSS"), 0);
    EXPECT_EQ(manager.IndexOfTemplate("/fx/upper.pss"), -1);
    TParticleTemplate t;
    ASSERT_TRUE(manager.GetTemplate(1, t));
    EXPECT_EQ(t.FirstFrame, 0x030201); // the three bytes read, the rest zero
    EXPECT_EQ(t.EmissionRate, 0);

    // Duplicates are allowed; the first one wins.
    manager.AddTemplate("/fx/spark.pss", SteadyTemplate(99, 1, 1));
    ASSERT_TRUE(manager.GetTemplate(manager.IndexOfTemplate("/fx/Spark.pss"), t));
    EXPECT_EQ(t.EmissionRate, 1);

    TXParticleManager copy;
    CopyParticleTemplates(copy, manager);
    EXPECT_EQ(copy.TemplateNames(), manager.TemplateNames());
    EXPECT_FALSE(copy.GetTemplate(copy.TemplateCount(), t));
}

TEST(ParticleManager, ClampsFramesBeyondTheSheetAndNegativeRates) {
    testing_support::TempDir dir;
    platform::ImageList images;
    TParticleTemplate bad = SteadyTemplate(-4, 1, 1);
    bad.FirstFrame = 9;
    bad.LastFrame = 12;
    ASSERT_TRUE(platform::WriteArchive(dir / "p.dan", platform::kArchiveMagic,
                                       {{"/bad.pss", 2, EncodeParticleTemplate(bad)}}));
    platform::Archive archive;
    archive.SetFileName(dir / "p.dan");
    ASSERT_TRUE(archive.Update());
    TXParticleManager manager;
    manager.Image = AddPicture(
        images, "/sheet", 2, 2, [](int, int) { return 0xFFFFFFFFu; }, 4);
    ASSERT_EQ(manager.LoadTemplates(archive), 1);
    TParticleTemplate t;
    ASSERT_TRUE(manager.GetTemplate(0, t));
    EXPECT_EQ(t.FirstFrame, 3);
    EXPECT_EQ(t.LastFrame, 3);
    EXPECT_EQ(t.EmissionRate, 0);
}
