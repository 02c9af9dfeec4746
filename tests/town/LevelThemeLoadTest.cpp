/*
 * Writes small theme files, loads them and compares the resulting global theme state with values
 * worked out by hand. LoadLevelTheme fills ThemeSections, the per-kind lists in LevelTheme, the
 * darkness and the stage count; a section's Kind and Index say which list and which entry hold its
 * data. The later tests take single steps apart: clamping the options, turning down a file name,
 * parsing a list of section numbers and matching such a list against the number of raised
 * buildings.
 */
#include "ThemeFixture.h"

namespace {

// One section of every kind, the kind keys tried in order, and values that must be clamped.
const char* const kEveryKind = "[OPTIONS]\r\n"
                               "ShadowedBg=300\r\n"
                               "MaxUpgrade=9\r\n"
                               "[Upgrade0]\r\n"
                               "bnh_index=3\r\nadd=2,5,\r\ndel=1,99,-1\r\nStartY=560\r\nFinishY=230\r\n"
                               "[Upgrade1]\r\n"
                               "add=3,x,4\r\n"
                               "[0]\r\nint=1\r\nImageName=/bg\r\nScaleX=0,8\r\nScaleY=0.8\r\nZ=2\r\n"
                               "T_RadiusY=5\r\nT_Speed=0,5\r\n"
                               "[1]\r\nint=1\r\nAnimClouds=-1\r\nClouds=3\r\nImageName=/cloud\r\n"
                               "CloudsCount=100000\r\nAreaX1=10\r\nAreaX2=500,5\r\nSpeed=0\r\n"
                               "[2]\r\nint=1\r\nAnimClouds=0\r\nImageName=/band\r\nS_engine=2\r\nX=1,5\r\n"
                               "RenderWidth=1024\r\nRenderHeight=200\r\nSpeedY=0\r\n"
                               "[3]\r\nint=1\r\nInsects=2\r\nImageName=/bee\r\nInsectsCount=4\r\n"
                               "DifferentImagesCount=0\r\nParticleFxName=ini error\r\n"
                               "[4]\r\nint=1\r\nParticle=1\r\nParticleSystemName=/smoke.pss\r\nX=100\r\n"
                               "Y=200\r\nRandomX=3\r\nMask=/mask\r\n"
                               "[5]\r\nint=1\r\nTransformObject=1\r\nImageName=/tree\r\nT3_RadiusY=4\r\n"
                               "T3_Speed=2\r\n"
                               "[6]\r\nint=1\r\nAnimClouds=x\r\nParticle=-1\r\nLQ=0\r\nUpgrade=1,2\r\n"
                               "InstantAnim=2\r\nAlphaAnim=1\r\n"
                               "[8]\r\nint=1\r\nImageName=/after-gap\r\n";

class LevelThemeLoadTest : public ThemeFixture {};

// The kind keys act by value, not by mere presence: section 2 becomes a cloud band with
// AnimClouds=0, while section 1 passes over AnimClouds=-1 and goes on to Clouds=3. In section 6
// neither x nor -1 selects a kind, so it stays plain.
TEST_F(LevelThemeLoadTest, ReadsEverySectionKindWithItsKeys) {
    WriteTheme("every.ini", kEveryKind);
    LoadLevelTheme("every.ini");

    // Section 7 is missing, so section 8 is never counted.
    const std::vector<std::pair<int, int>> sections = {
        {kThemePlain, 0},    {kThemeCloud, 0},     {kThemeAnimCloud, 0}, {kThemeInsects, 0},
        {kThemeParticle, 0}, {kThemeTransform, 0}, {kThemePlain, 1}};
    ASSERT_EQ(ThemeSections.size(), sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
        EXPECT_EQ(ThemeSections[s].Kind, sections[s].first) << "section " << s;
        EXPECT_EQ(ThemeSections[s].Index, sections[s].second) << "section " << s;
    }

    const TLevelObj& bg = LevelTheme.Objects[0];
    EXPECT_EQ(bg.ImageName, "/bg");
    EXPECT_DOUBLE_EQ(bg.ScaleX, 0.8);
    EXPECT_DOUBLE_EQ(bg.ScaleY, 1.0) << "a point is not the decimal separator";
    // The Given flags record whether a radius key was written at all, apart from its value; this
    // section has only T_RadiusY.
    EXPECT_FALSE(bg.RadiusXGiven);
    EXPECT_TRUE(bg.RadiusYGiven);
    EXPECT_DOUBLE_EQ(bg.T_RadiusY, 5);
    EXPECT_DOUBLE_EQ(bg.T_Speed, 0.5);

    // Index counts within a kind, so the second plain object is section 6.
    const TLevelObj& odd = LevelTheme.Objects[1];
    EXPECT_EQ(odd.LQ, 0);
    EXPECT_EQ(odd.Upgrade, (TUpgradesIndexes{1, 2}));
    EXPECT_EQ(odd.InstantAnim, 0) << "only 1 is true";
    EXPECT_EQ(odd.AlphaAnim, 1);
    EXPECT_EQ(odd.ImageName, "ini error");

    const TCloudObj& cloud = LevelTheme.Clouds[0];
    EXPECT_EQ(cloud.CloudsCount, kMaxThemeGroupCount);
    EXPECT_DOUBLE_EQ(cloud.AreaX2, 500.5);
    EXPECT_EQ(cloud.AnimCount, 1) << "a cloud needs a frame";
    EXPECT_DOUBLE_EQ(cloud.Speed, 1.0) << "a cloud that cannot drift takes the default";

    const TAnimCloudObj& band = LevelTheme.AnimClouds[0];
    EXPECT_EQ(band.S_engine, 2);
    EXPECT_DOUBLE_EQ(band.X, 1.5);
    // SpeedX is absent and takes 1, but the written SpeedY=0 is kept, unlike the cloud's Speed=0
    // above.
    EXPECT_DOUBLE_EQ(band.SpeedX, 1.0);
    EXPECT_DOUBLE_EQ(band.SpeedY, 0.0);
    EXPECT_EQ(band.RenderHeight, 200);

    const TInsectsObj& bee = LevelTheme.Insects[0];
    EXPECT_EQ(bee.InsectsCount, 4);
    EXPECT_EQ(bee.DifferentImagesCount, 1);
    EXPECT_DOUBLE_EQ(bee.ScaleX, 0.0) << "insects scale from 0, not 1";
    // The text "ini error", which marks a missing image name elsewhere, reads as no name here.
    EXPECT_EQ(bee.ParticleFxName, "");

    const TPartSystObj& smoke = LevelTheme.Particles[0];
    EXPECT_EQ(smoke.ParticleSystemName, "/smoke.pss");
    EXPECT_EQ(smoke.X, 100);
    EXPECT_EQ(smoke.Y, 200);
    EXPECT_EQ(smoke.RandomX, 3);
    EXPECT_EQ(smoke.Mask, "/mask");
    EXPECT_EQ(smoke.Texture, "");

    const TTransformObj& tree = LevelTheme.TransformObjects[0];
    // Key prefixes count corners from 1, so T3_ lands in Corners[2].
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_FALSE(tree.Corners[n].RadiusXGiven) << n;
        EXPECT_EQ(tree.Corners[n].RadiusYGiven, n == 2 ? 1 : 0) << n;
    }
    EXPECT_DOUBLE_EQ(tree.Corners[2].Speed, 2);

    EXPECT_DOUBLE_EQ(ThemeShadowLevel, 255.0) << "darkness is held to 0..255";
    EXPECT_EQ(UpgradeBuilding.MaxUpgrade, kMaxThemeStages);
    // An assert, because Upgrades[3] is read below and needs at least four stages.
    ASSERT_EQ(LevelTheme.Upgrades.size(), std::size_t(kMaxThemeStages));
    const TLevelUpgrades& u0 = LevelTheme.Upgrades[0];
    EXPECT_EQ(u0.bnh_index, 3);
    EXPECT_EQ(u0.add, (TUpgradesIndexes{2, 5}));
    EXPECT_EQ(u0.del, (TUpgradesIndexes{1})) << "sections beyond the file are dropped";
    EXPECT_EQ(u0.StartY, 560);
    EXPECT_EQ(u0.FinishY, 230);
    EXPECT_EQ(LevelTheme.Upgrades[1].add, (TUpgradesIndexes{3, 4}));
    // A stage without its own section still gets an entry, with index 0.
    EXPECT_EQ(LevelTheme.Upgrades[3].bnh_index, 0);
}

// A section holding only int=1 is enough to be counted. With no OPTIONS section the darkness is
// 170 and there are no stages.
TEST_F(LevelThemeLoadTest, PlainObjectDefaults) {
    WriteTheme("plain.ini", "[0]\r\nint=1\r\n");
    LoadLevelTheme("plain.ini");
    ASSERT_EQ(LevelTheme.Objects.size(), 1u);
    const TLevelObj& o = LevelTheme.Objects[0];
    EXPECT_EQ(o.LQ, 1);
    EXPECT_EQ(o.ImageName, "ini error");
    EXPECT_EQ(o.X, 0);
    EXPECT_DOUBLE_EQ(o.ScaleX, 1.0);
    EXPECT_EQ(o.AnimCount, -1);
    EXPECT_DOUBLE_EQ(o.AnimSpeed, -1.0);
    EXPECT_EQ(o.Alpha, -1);
    EXPECT_EQ(o.Fx, -1);
    EXPECT_TRUE(o.Upgrade.empty());
    EXPECT_DOUBLE_EQ(ThemeShadowLevel, 170.0);
    EXPECT_EQ(UpgradeBuilding.MaxUpgrade, 0);
}

// Out-of-range numbers move to the nearest limit, while text that is no whole number takes the
// default. So -5 gives 0 and 256 gives 255, but 12,5 gives 170 rather than 12.
TEST_F(LevelThemeLoadTest, ClampsDarknessAndStageCount) {
    struct Case {
        const char* options;
        double shadow;
        int stages;
    };
    const Case cases[] = {
        {"ShadowedBg=0\r\nMaxUpgrade=2", 0, 2},
        {"ShadowedBg=-5\r\nMaxUpgrade=-1", 0, 0},
        {"ShadowedBg=256\r\nMaxUpgrade=4", 255, 4},
        {"ShadowedBg=12,5\r\nMaxUpgrade=x", 170, 0},
    };
    for (const Case& c : cases) {
        WriteTheme("o.ini", std::string("[OPTIONS]\r\n") + c.options + "\r\n");
        LoadLevelTheme("o.ini");
        EXPECT_DOUBLE_EQ(ThemeShadowLevel, c.shadow) << c.options;
        EXPECT_EQ(UpgradeBuilding.MaxUpgrade, c.stages) << c.options;
        EXPECT_EQ(LevelTheme.Upgrades.size(), std::size_t(c.stages)) << c.options;
    }
}

TEST_F(LevelThemeLoadTest, MissingOrUnsafeFileGivesAnEmptyTheme) {
    // This file holds a section and darkness 100, so an empty theme with 170 shows that the path
    // spellings of its name were turned down, not that they led to an empty file.
    WriteTheme("real.ini", "[OPTIONS]\r\nShadowedBg=100\r\n[0]\r\nint=1\r\n");
    for (const char* name : {"none.ini", "../LevelsThemes/real.ini", "\\real.ini", ""}) {
        LoadLevelTheme(name);
        EXPECT_TRUE(ThemeSections.empty()) << name;
        EXPECT_TRUE(LevelTheme.Objects.empty()) << name;
        EXPECT_DOUBLE_EQ(ThemeShadowLevel, 170.0) << name;
    }
    // Creating with a missing file adds no sprites to theme; the shade is not counted there
    // either.
    CreateLevelTheme("none.ini");
    EXPECT_EQ(theme->Count(), 0);
    EXPECT_TRUE(LevelThemeShadow) << "the shade is made even without a theme";
}

TEST(ParseUpgradesIndexes, ListsOfSectionNumbers) {
    struct Case {
        const char* text;
        TUpgradesIndexes list;
    };
    // Bad pieces are skipped one by one, so 3,x,4 still gives 3 and 4. Negative numbers survive
    // here; it is the loader that drops those no section matches, as with del=1,99,-1 above.
    const Case cases[] = {
        {"3,4,12", {3, 4, 12}}, {"2,5,", {2, 5}}, {"", {}},          {"ini error", {}}, {"7", {7}},
        {"3,x,4", {3, 4}},      {",1", {1}},      {"-1,0", {-1, 0}},
    };
    for (const Case& c : cases) {
        // The 99 already in the list must vanish: parsing replaces the contents instead of
        // appending.
        TUpgradesIndexes list{99};
        ParseUpgradesIndexes(list, c.text);
        EXPECT_EQ(list, c.list) << '"' << c.text << '"';
    }
}

// An empty list means no condition. Otherwise the number raised must itself be listed: {0} shows
// only before the first building, and {1, 2} shows with 2 raised but not with 0.
TEST_F(LevelThemeLoadTest, ShownAtTheListedBuildingCounts) {
    struct Case {
        TUpgradesIndexes list;
        int raised;
        bool shown;
    };
    const Case cases[] = {
        {{}, 0, true}, {{}, 3, true}, {{0}, 0, true}, {{0}, 1, false}, {{1, 2}, 2, true}, {{1, 2}, 0, false},
    };
    for (const Case& c : cases) {
        Player.Locations[0].Upgrade = c.raised;
        EXPECT_EQ(IsThemeObjectShown(c.list), c.shown) << "raised " << c.raised;
    }
    Player.Location = 40; // a bad record reads as no building raised
    EXPECT_TRUE(IsThemeObjectShown({0}));
}

} // namespace
