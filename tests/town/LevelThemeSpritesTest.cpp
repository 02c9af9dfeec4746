/*
 * Builds scenery from short theme files and checks the sprites left in the Theme lists, at
 * creation and after a number of steps. Images and file must be in place before CreateLevelTheme,
 * which uses image sizes and frame counts while building. Step then advances the sprites, by 0.1
 * of a time unit as the expected numbers imply, and globals such as CurrentScene, DealState and
 * UpgradeBuilding.State decide whether some of them move. Values drawn at random are checked as
 * ranges.
 */
#include "ThemeFixture.h"

#include <cmath>
#include <numbers>

namespace {

class LevelThemeSpritesTest : public ThemeFixture {};

const char* const kScenery = "[OPTIONS]\r\nShadowedBg=170\r\nMaxUpgrade=2\r\n"
                             "[0]\r\nint=1\r\nImageName=/bg\r\n"
                             "[1]\r\nint=1\r\nImageName=/house\r\nUpgrade=1,2\r\nX=300\r\nY=200\r\n"
                             "[2]\r\nint=1\r\nImageName=/site\r\nUpgrade=0\r\n"
                             "[3]\r\nint=1\r\nImageName=/wobbler\r\nT_RadiusX=10\r\nT_RadiusY=5\r\n"
                             "T_Speed=1\r\nX=100\r\nY=50\r\n"
                             "[4]\r\nint=1\r\nParticle=1\r\nParticleSystemName=/smoke.pss\r\nX=400\r\n"
                             "Y=300\r\n"
                             "[5]\r\nint=1\r\nParticle=1\r\nParticleSystemName=/smoke.pss\r\nLQ=0\r\n"
                             "[6]\r\nint=1\r\nClouds=1\r\nImageName=/cloud\r\nCloudsCount=3\r\n"
                             "AnimCount=2\r\nAreaX1=0\r\nAreaX2=1024\r\nAreaY1=10\r\nAreaY2=100\r\n"
                             "[7]\r\nint=1\r\nInsects=1\r\nImageName=/bee\r\nInsectsCount=2\r\n"
                             "DifferentImagesCount=2\r\nSpeed=20\r\nScaleX=1\r\nAreaX1=100\r\n"
                             "AreaX2=300\r\nAreaY1=100\r\nAreaY2=300\r\n"
                             "[8]\r\nint=1\r\nAnimClouds=1\r\nImageName=/band\r\nS_engine=2\r\n"
                             "StartOffsetX=100\r\nSpeedX=2\r\nRenderWidth=512\r\nRenderHeight=64\r\n"
                             "[9]\r\nint=1\r\nTransformObject=1\r\nImageName=/tree\r\nX=50\r\nY=60\r\n"
                             "T3_RadiusY=4\r\nT3_Speed=1\r\n";

// The theme is created three times with no destroy between, so the unchanged list sizes also show
// that a rebuild replaces the old sprites. Objects of another stage are still built and only
// hidden: with 0 buildings raised the site shows and the house does not, with 1 or 2 the reverse.
TEST_F(LevelThemeSpritesTest, BuildsEveryObjectAndShowsItsStage) {
    for (const char* n :
         {"/bg", "/house", "/site", "/wobbler", "/cloud", "/bee_1", "/bee_2", "/band", "/tree"})
        AddImage(n, 32, 16, 2);
    WriteTheme("loc.ini", kScenery);
    struct Case {
        int raised;
        bool house, site;
    };
    for (const Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, false}}) {
        Player.Locations[0].Upgrade = c.raised;
        CreateLevelTheme("loc.ini");
        ASSERT_EQ(ThemeGraphics.size(), 4u);
        EXPECT_TRUE(ThemeGraphics[0]->Visible);
        EXPECT_EQ(ThemeGraphics[1]->Visible, c.house) << c.raised;
        EXPECT_EQ(ThemeGraphics[2]->Visible, c.site) << c.raised;
        EXPECT_EQ(ThemeClouds.size(), 3u);
        EXPECT_EQ(ThemeInsects.size(), 2u);
        EXPECT_EQ(ThemeAnimClouds.size(), 1u);
        EXPECT_EQ(ThemeAnimClouds[0]->Engine(), main.get()) << "S_engine 2 is in front of the board";
        EXPECT_EQ(ThemeTransformObjects.size(), 1u);
        ASSERT_EQ(ThemeParticleObjects.size(), 2u);
        TXParticleSystem* smoke = ThemeParticleObjects[0]->System.Get();
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(smoke->Hidden) << "the holder draws it in the scenery's order";
        EXPECT_GT(smoke->LiveCount(), 0) << "warmed up before the first frame";
        EXPECT_FALSE(ThemeParticleObjects[1]->System) << "the other quality keeps no system";
        // Start clocks lie 100 apart: -100, 0, 100, 200. Objects with equal speed therefore wobble
        // out of step.
        for (std::size_t i = 0; i < ThemeGraphics.size(); ++i)
            EXPECT_DOUBLE_EQ(ThemeGraphics[i]->Clock, double(i) * 100.0 - 100.0);
        ASSERT_TRUE(LevelThemeShadow);
        EXPECT_EQ(LevelThemeShadow->Alpha, 0);
    }
    DestroyLevelTheme(true);
    // The S_engine=2 band lives in main, so both engines are swept and counted.
    theme->FreeDead();
    main->FreeDead();
    EXPECT_EQ(theme->Count(), 0);
    EXPECT_EQ(main->Count(), 0);
    EXPECT_TRUE(ThemeGraphics.empty());
    EXPECT_FALSE(LevelThemeShadow);
}

// Level starts at 255 and falls by 1.5 a step to ShadowedBg, and Alpha is 255 minus Level. For 170
// that is 85 / 1.5 = 56.7, so 57 steps, the last one cut short at 85; for 0 it is 255 / 1.5 = 170.
// With 255 there is nothing to darken, yet one step is needed to end the deal.
TEST_F(LevelThemeSpritesTest, ShadeDarkensUntilTheTargetThenEndsTheDeal) {
    AddImage("/BlackPixel", 1, 1);
    struct Case {
        int shadowedBg;
        int steps;
        int alpha;
    };
    for (const Case c : {Case{170, 57, 85}, Case{255, 1, 0}, Case{0, 170, 255}}) {
        WriteTheme("s.ini", "[OPTIONS]\r\nShadowedBg=" + std::to_string(c.shadowedBg) + "\r\n");
        CreateLevelTheme("s.ini");
        DealState = 2;
        int steps = 0;
        // The shade moves DealState on when it reaches the target; the limit of 1000 ends the loop
        // if it never does.
        while (DealState == 2 && steps < 1000) {
            Step();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.shadowedBg;
        EXPECT_EQ(LevelThemeShadow->Alpha, c.alpha) << c.shadowedBg;
        Step(5);
        EXPECT_EQ(LevelThemeShadow->Alpha, c.alpha) << "stays once the deal has begun";
    }
    // The level end brightens it back.
    UpgradeBuilding.State = 2;
    // The last case left Level at 0, so these steps must cover the full climb to 255.
    Step(200);
    EXPECT_DOUBLE_EQ(LevelThemeShadow->Level, 255.0);
    EXPECT_EQ(LevelThemeShadow->Alpha, 0);
}

TEST_F(LevelThemeSpritesTest, WobbleTracesAnEllipseAroundItsPlace) {
    AddImage("/wobbler", 8, 8);
    WriteTheme("w.ini", "[0]\r\nint=1\r\nImageName=/wobbler\r\nT_RadiusX=10\r\nT_RadiusY=5\r\nT_Speed=1\r\n"
                        "X=100\r\nY=50\r\n"
                        "[1]\r\nint=1\r\nImageName=/wobbler\r\nT_RadiusY=5\r\nT_Speed=1\r\nX=7\r\nY=9\r\n");
    CreateLevelTheme("w.ini");
    TLevelGraphic* both = ThemeGraphics[0].Get();
    TLevelGraphic* onlyY = ThemeGraphics[1].Get();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 63; ++i) {
        Step();
        // The start phase is not 0, so the expected place is worked out from the clock the sprite
        // itself holds after the step.
        const double t = both->Clock;
        EXPECT_NEAR(both->X, 100 + 10 * std::cos(t), 1e-3);
        EXPECT_NEAR(both->Y, 50 + 5 * std::sin(t), 1e-3);
        minX = std::min(minX, double(both->X));
        maxX = std::max(maxX, double(both->X));
        minY = std::min(minY, double(both->Y));
        maxY = std::max(maxY, double(both->Y));
        EXPECT_FLOAT_EQ(onlyY->X, 7.0f);
    }
    // One turn is 2 pi time units: 63 steps cover the whole ellipse.
    EXPECT_NEAR(maxX - minX, 20, 0.2);
    // Samples 0.1 apart miss an extreme by at most 5 * (1 - cos 0.05), about 0.006, well inside
    // the 0.2 allowed.
    EXPECT_NEAR(maxY - minY, 10, 0.2);
    // One step makes this 31400.15; the clock then goes to 0 itself, not to the 0.15 left over, as
    // the tight tolerance shows.
    both->Clock = 31400.05;
    Step();
    EXPECT_NEAR(both->Clock, 0.0, 1e-9) << "the clock restarts past 31400";
}

TEST_F(LevelThemeSpritesTest, TransformMovesOnlyTheGivenCorner) {
    AddImage("/tree", 40, 80);
    WriteTheme("t.ini", "[0]\r\nint=1\r\nTransformObject=1\r\nImageName=/tree\r\nX=50\r\nY=60\r\n"
                        "ScaleX=0,5\r\nT3_RadiusY=4\r\nT3_Speed=1\r\n");
    CreateLevelTheme("t.ini");
    TTransformObjectSprite* t = ThemeTransformObjects[0].Get();
    // ScaleX 0.5 makes the 40 wide image 20 wide and the height stays 80, so x runs from 50 to 70
    // and y from 60 to 140. Corners go clockwise from the top left, which makes T3 the bottom
    // right one.
    const TPoint4 plain{platform::Point2f{50, 60}, platform::Point2f{70, 60}, platform::Point2f{70, 140},
                        platform::Point2f{50, 140}};
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_FLOAT_EQ(t->Quad[n].x, plain[n].x) << n;
        EXPECT_FLOAT_EQ(t->Quad[n].y, plain[n].y) << n;
    }
    EXPECT_EQ(t->DrawMode(), 3);
    for (int i = 0; i < 20; ++i) {
        Step();
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_FLOAT_EQ(t->Quad[n].x, plain[n].x) << n;
            // T3 has no X radius, so its corner only moves up and down, by 4 around 140.
            const float y = n == 2 ? float(140 + 4 * std::sin(t->Clock)) : plain[n].y;
            EXPECT_NEAR(t->Quad[n].y, y, 1e-3) << n;
        }
    }
}

TEST_F(LevelThemeSpritesTest, CloudsDriftOnlyDuringALevelAndWrap) {
    AddImage("/cloud", 64, 32, 3);
    WriteTheme("c.ini", "[0]\r\nint=1\r\nClouds=1\r\nImageName=/cloud\r\nAnimCount=3\r\nSpeed=10\r\n"
                        "AreaX1=0\r\nAreaX2=500\r\nAreaY1=20\r\nAreaY2=80\r\n"
                        "[1]\r\nint=1\r\nClouds=1\r\nImageName=/cloud\r\nAnimCount=3\r\nSpeed=10\r\n"
                        "AreaX1=30\r\nAreaX2=30\r\nAreaY1=40\r\nAreaY2=40\r\n");
    CreateLevelTheme("c.ini");
    TCloudSprite* c = ThemeClouds[0].Get();
    // The drift is drawn at random; Speed=10 gives at least 10 and less than 15.
    EXPECT_GE(c->DriftSpeed, 10.0);
    EXPECT_LT(c->DriftSpeed, 15.0);
    EXPECT_FLOAT_EQ(ThemeClouds[1]->X, 31.0f) << "a zero area places at its start + 1";
    EXPECT_FLOAT_EQ(ThemeClouds[1]->Y, 41.0f);

    for (int scene : {6, 24}) {
        CurrentScene = scene;
        const float x = c->X;
        Step(10);
        EXPECT_FLOAT_EQ(c->X, x) << "clouds stand still in scene " << scene;
    }
    CurrentScene = 1;
    const float x = c->X;
    Step();
    EXPECT_NEAR(c->X, x + 0.01 * c->DriftSpeed, 1e-4);
    // Even the slowest drift adds 0.1, giving 500.09, which is past AreaX2. The cloud returns to
    // exactly AreaX1 and takes a new height from 21 to 80, the same start + 1 rule as at creation.
    c->X = 499.99f;
    Step();
    EXPECT_FLOAT_EQ(c->X, 0.0f);
    EXPECT_GE(c->Y, 21.0f);
    EXPECT_LE(c->Y, 80.0f);
}

TEST_F(LevelThemeSpritesTest, InsectsFlyTowardTargetsAndStayPutOffLevel) {
    AddImage("/bee_1", 16, 16, 2);
    WriteTheme("i.ini", "[0]\r\nint=1\r\nInsects=1\r\nImageName=/bee\r\nSpeed=1\r\nScaleX=1\r\n"
                        "AreaX1=100\r\nAreaX2=300\r\nAreaY1=100\r\nAreaY2=300\r\n");
    CreateLevelTheme("i.ini");
    TInsectSprite* bee = ThemeInsects[0].Get();
    EXPECT_GE(bee->FlightSpeed, 1.0) << "a stalled insect is given forward speed";
    EXPECT_EQ(bee->DrawMode(), 1);
    // The size is 1 - 0.1 + 1 / n with n from 5 to 10, so a ScaleX of 1 comes out between 1.0 and
    // 1.1.
    EXPECT_GT(bee->ScaleX, 1.0f - 0.1f + 1.0f / 10.0f - 1e-6f);
    EXPECT_LE(bee->ScaleX, 1.0f - 0.1f + 1.0f / 5.0f + 1e-6f);

    CurrentScene = 6;
    const float x = bee->X, y = bee->Y;
    Step(5);
    EXPECT_FLOAT_EQ(bee->X, x);
    EXPECT_FLOAT_EQ(bee->Y, y);

    // Heading right (0 degrees) moves it right by FlightSpeed / 100 each step.
    CurrentScene = 1;
    // Place, target and speed are set by hand to take the random start out of the sum: level
    // flight at 50 gives 50 / 100 = 0.5 pixel.
    bee->X = 150;
    bee->Y = 150;
    bee->TargetX = 250;
    bee->TargetY = 150;
    bee->FlightSpeed = 50;
    Step();
    EXPECT_NEAR(bee->X, 150.5, 1e-4);
    EXPECT_NEAR(bee->Y, 150.0, 1e-4);
    // Close to its target it takes a new one inside the area.
    bee->TargetX = bee->X + 1;
    // One pixel away is close enough; the new target follows the start + 1 rule, hence 101 and not
    // 100.
    bee->TargetY = bee->Y;
    Step();
    EXPECT_GE(bee->TargetX, 101.0);
    EXPECT_LE(bee->TargetX, 300.0);
}

TEST_F(LevelThemeSpritesTest, ParticleHolderJittersWithinItsRadius) {
    WriteTheme("p.ini", "[0]\r\nint=1\r\nParticle=1\r\nParticleSystemName=/smoke.pss\r\nX=200\r\nY=100\r\n"
                        "RandomX=3\r\n"
                        "[1]\r\nint=1\r\nParticle=1\r\nParticleSystemName=/smoke.pss\r\nX=50\r\nY=60\r\n"
                        "ManualUpdate=1\r\nUpdateSpeed=0,5\r\n");
    CreateLevelTheme("p.ini");
    TXParticleSystem* jitter = ThemeParticleObjects[0]->System.Get();
    TXParticleSystem* manual = ThemeParticleObjects[1]->System.Get();
    ASSERT_NE(jitter, nullptr);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(managers[0].LiveCount(), 1) << "ManualUpdate systems belong to manager 5";
    // Set once the position leaves 200, since a holder that never moved would pass the range
    // checks too.
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_GE(jitter->Position().X, 197.0f);
        EXPECT_LE(jitter->Position().X, 203.0f);
        // No RandomY is given, so the height must not change.
        EXPECT_FLOAT_EQ(jitter->Position().Y, 100.0f);
        moved = moved || jitter->Position().X != 200.0f;
        EXPECT_FLOAT_EQ(manual->Position().X, 50.0f);
        EXPECT_FLOAT_EQ(manual->Position().Y, 60.0f);
    }
    EXPECT_TRUE(moved);
    // The age is compared as a difference because the steps above have already aged the emitter;
    // one step adds 0.1 * 0.5 = 0.05.
    const float age = manual->EmitterAge();
    Step();
    EXPECT_NEAR(manual->EmitterAge() - age, 0.05, 1e-5) << "advanced by FrameTimeStep x UpdateSpeed";
}

TEST_F(LevelThemeSpritesTest, CloudBandScrollsItsRegion) {
    AddImage("/band", 256, 64);
    WriteTheme("b.ini", "[0]\r\nint=1\r\nAnimClouds=0\r\nImageName=/band\r\nStartOffsetX=100\r\nSpeedX=2\r\n"
                        "SpeedY=0\r\n"
                        "[1]\r\nint=1\r\nAnimClouds=0\r\nImageName=/band\r\nSpeedX=0\r\nSpeedY=0\r\n"
                        "RenderWidth=600\r\nRenderHeight=40\r\n");
    CreateLevelTheme("b.ini");
    Step(10);
    const TSourceRegionF& r = ThemeAnimClouds[0]->SourceRegionF;
    // Ten steps of 0.1 at SpeedX=2 add 2 to the start offset 100.
    EXPECT_NEAR(r.X, 102.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.Width, 256.0) << "no RenderWidth: the image's size";
    EXPECT_DOUBLE_EQ(r.Height, 64.0);
    const TSourceRegionF& sized = ThemeAnimClouds[1]->SourceRegionF;
    // The render size takes over even where it exceeds the 256 pixel image.
    EXPECT_DOUBLE_EQ(sized.Width, 600.0);
    EXPECT_DOUBLE_EQ(sized.Height, 40.0);
    EXPECT_EQ(ThemeAnimClouds[1]->ClipHeight, 40);
    EXPECT_EQ(ThemeAnimClouds[0]->Alpha, -1) << "kept as read: its low byte draws opaque";
}

// A count above the image's frames is cut to them, 40 to 4, while a smaller one such as 3 is kept.
TEST_F(LevelThemeSpritesTest, FrameCountsBeyondTheImageAreHeld) {
    AddImage("/anim", 16, 16, 4);
    WriteTheme("f.ini", "[0]\r\nint=1\r\nImageName=/anim\r\nAnimCount=40\r\nAnimSpeed=0,01\r\n"
                        "[1]\r\nint=1\r\nImageName=/anim\r\nAnimCount=3\r\n");
    CreateLevelTheme("f.ini");
    EXPECT_EQ(ThemeGraphics[0]->FrameCount, 4);
    EXPECT_EQ(ThemeGraphics[1]->FrameCount, 3);
    for (int i = 0; i < 300; ++i) {
        Step();
        // Pattern counts from 0, so 4 would already lie outside the image.
        EXPECT_LT(ThemeGraphics[0]->Pattern, 4);
    }
}

} // namespace
