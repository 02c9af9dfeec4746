// The particle templates. Each is authored in seconds and virtual pixels and converted to the time
// unit of whoever advances it: a template advanced by dt units per update step, at about 105 steps a
// second, has a unit of 1 / (105 dt) seconds.
#include "Archives.h"
#include "Generator.h"

#include "shell/XParticles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStepsPerSecond = 105;
constexpr float kForever = 1e9f; // emitter lifetime of a continuous effect

// What each owner advances per update step (FrameTimeStep 0.1 times its factor).
constexpr double kManager1 = 0.1 / 25, kManager2 = 0.1 / 50, kManager4 = 0.1 / 30, kManager6 = 0.1 / 25;
constexpr double kManager7 = 0.1 / 50, kManager8 = 0.1 * 0.1;
constexpr double kOwner005 = 0.1 * 0.05, kOwnerHalf = 0.1 * 0.05 * 0.5, kOwner002 = 0.1 * 0.02;
constexpr double kOwner006 = 0.1 * 0.06, kMaskFx5 = 0.1 * 0.03, kOwnerBy20 = 0.1 / 20;

// Colours as the template holds them (alpha high, red low).
constexpr std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r);
}

// A template in seconds and virtual pixels.
struct Effect {
    int frame = 0, lastFrame = -1;
    bool additive = true;
    double rate = 30;                    // particles per second
    double emitter = kForever;           // seconds, or kForever
    double lifeMin = 0.5, lifeMax = 1.0; // seconds
    double direction = 0, spread = 2 * kPi;
    double speedMin = 10, speedMax = 30;   // pixels per second
    double gravityMin = 0, gravityMax = 0; // pixels per second squared (down is positive)
    double radialMin = 0, radialMax = 0, tangentialMin = 0, tangentialMax = 0;
    float sizes[3] = {0.3f, 0.5f, 0.1f};
    float sizeVariation = 0.3f;
    float rotations[3] = {0, 0, 0};
    float rotationVariation = 0;
    std::uint32_t colours[3] = {Argb(0, 255, 240, 200), Argb(230, 255, 220, 140), Argb(0, 255, 180, 60)};
    float colourVariation = 0.2f, alphaVariation = 0.2f;
    float middle = 0.4f;
    bool newestFirst = false;
};

TParticleTemplate Convert(const Effect& e, double dtPerStep) {
    const double unit = 1.0 / (kStepsPerSecond * dtPerStep); // seconds per time unit
    TParticleTemplate t;
    t.FirstFrame = e.frame;
    t.LastFrame = e.lastFrame;
    t.BlendOp = e.additive ? 260 : 1284;
    t.EmissionRate = std::max(1, static_cast<int>(std::lround(e.rate * unit)));
    t.EmitterLifetime = e.emitter >= kForever ? kForever : static_cast<float>(e.emitter / unit);
    t.LifeMin = static_cast<float>(e.lifeMin / unit);
    t.LifeMax = static_cast<float>(e.lifeMax / unit);
    t.Direction = static_cast<float>(e.direction);
    t.Spread = static_cast<float>(e.spread);
    t.SpeedMin = static_cast<float>(e.speedMin * unit);
    t.SpeedMax = static_cast<float>(e.speedMax * unit);
    // Accelerations act as a x 10 x dt on the velocity.
    const double accel = unit * unit / 10.0;
    t.GravityMin = static_cast<float>(e.gravityMin * accel);
    t.GravityMax = static_cast<float>(e.gravityMax * accel);
    t.RadialMin = static_cast<float>(e.radialMin * accel);
    t.RadialMax = static_cast<float>(e.radialMax * accel);
    t.TangentialMin = static_cast<float>(e.tangentialMin * accel);
    t.TangentialMax = static_cast<float>(e.tangentialMax * accel);
    t.SizeStart = e.sizes[0];
    t.SizeMiddle = e.sizes[1];
    t.SizeEnd = e.sizes[2];
    t.SizeVariation = e.sizeVariation;
    t.RotationStart = e.rotations[0];
    t.RotationMiddle = e.rotations[1];
    t.RotationEnd = e.rotations[2];
    t.RotationVariation = e.rotationVariation;
    t.ColorStart = e.colours[0];
    t.ColorMiddle = e.colours[1];
    t.ColorEnd = e.colours[2];
    t.ColorVariation = e.colourVariation;
    t.AlphaVariation = e.alphaVariation;
    t.MiddlePoint = e.middle;
    t.DrawOrder = e.newestFirst ? 1 : 0;
    return t;
}

// ---- The looks --------------------------------------------------------------------------------------

// Golden sparks twinkling along a mask's outline.
Effect Sparkle(double rate = 60) {
    Effect e;
    e.frame = 1;
    e.rate = rate;
    e.lifeMin = 0.35;
    e.lifeMax = 0.7;
    e.speedMin = 4;
    e.speedMax = 14;
    e.sizes[0] = 0.15f;
    e.sizes[1] = 0.35f;
    e.sizes[2] = 0.05f;
    e.rotations[1] = 1.2f;
    e.rotations[2] = 2.0f;
    e.rotationVariation = 1;
    return e;
}

// A soft glow that breathes on a mask.
Effect Glow(std::uint32_t colour, double rate = 40) {
    Effect e;
    e.frame = 0;
    e.rate = rate;
    e.lifeMin = 0.5;
    e.lifeMax = 1.0;
    e.speedMin = 0;
    e.speedMax = 6;
    e.sizes[0] = 0.2f;
    e.sizes[1] = 0.45f;
    e.sizes[2] = 0.2f;
    e.colours[0] = colour & 0x00FFFFFFu;
    e.colours[1] = colour;
    e.colours[2] = colour & 0x00FFFFFFu;
    e.middle = 0.5f;
    return e;
}

// A burst flying apart: a short emitter and fast particles that slow under gravity.
Effect Explosion(std::uint32_t hot, std::uint32_t cool, double count = 90) {
    Effect e;
    e.frame = 0;
    e.emitter = 0.12;
    e.rate = count / 0.12;
    e.lifeMin = 0.4;
    e.lifeMax = 0.9;
    e.speedMin = 60;
    e.speedMax = 180;
    e.gravityMin = 60;
    e.gravityMax = 140;
    e.sizes[0] = 0.35f;
    e.sizes[1] = 0.25f;
    e.sizes[2] = 0.05f;
    e.colours[0] = hot;
    e.colours[1] = cool;
    e.colours[2] = cool & 0x00FFFFFFu;
    e.middle = 0.3f;
    return e;
}

// Smoke rising and spreading, drawn with plain alpha.
Effect Smoke(double rate = 12) {
    Effect e;
    e.frame = 2;
    e.additive = false;
    e.rate = rate;
    e.lifeMin = 1.6;
    e.lifeMax = 2.6;
    e.direction = kPi; // up the screen
    e.spread = 0.7;
    e.speedMin = 14;
    e.speedMax = 34;
    e.gravityMin = -6;
    e.gravityMax = -2;
    e.sizes[0] = 0.3f;
    e.sizes[1] = 0.8f;
    e.sizes[2] = 1.4f;
    e.rotations[1] = 0.8f;
    e.rotations[2] = 1.6f;
    e.rotationVariation = 1;
    e.colours[0] = Argb(0, 150, 140, 130);
    e.colours[1] = Argb(110, 130, 124, 118);
    e.colours[2] = Argb(0, 110, 106, 100);
    e.middle = 0.3f;
    e.newestFirst = true;
    return e;
}

// Sand grains pouring down under gravity.
Effect Sand(double rate = 70) {
    Effect e;
    e.frame = 3;
    e.additive = false;
    e.rate = rate;
    e.lifeMin = 0.9;
    e.lifeMax = 1.3;
    e.direction = 0; // down the screen
    e.spread = 0.25;
    e.speedMin = 10;
    e.speedMax = 25;
    e.gravityMin = 120;
    e.gravityMax = 180;
    e.sizes[0] = 0.16f;
    e.sizes[1] = 0.14f;
    e.sizes[2] = 0.1f;
    e.colours[0] = Argb(255, 232, 196, 120);
    e.colours[1] = Argb(240, 214, 170, 96);
    e.colours[2] = Argb(0, 190, 148, 80);
    e.colourVariation = 0.5f;
    e.middle = 0.7f;
    return e;
}

// Sand that spills sideways on a surface and settles.
Effect SandSurface() {
    Effect e = Sand(40);
    e.direction = kPi / 2;
    e.spread = kPi;
    e.speedMin = 6;
    e.speedMax = 20;
    e.gravityMin = e.gravityMax = 0;
    e.lifeMin = 0.5;
    e.lifeMax = 0.9;
    return e;
}

// Flame tongues (frames 0 to 3 of the fire sheets), rising and fading to red.
Effect Flame(double rate = 40) {
    Effect e;
    e.frame = 0;
    e.lastFrame = 3;
    e.rate = rate;
    e.lifeMin = 0.5;
    e.lifeMax = 0.9;
    e.direction = kPi;
    e.spread = 0.35;
    e.speedMin = 25;
    e.speedMax = 50;
    e.gravityMin = -30;
    e.gravityMax = -10;
    e.sizes[0] = 0.6f;
    e.sizes[1] = 0.5f;
    e.sizes[2] = 0.15f;
    e.colours[0] = Argb(200, 255, 240, 180);
    e.colours[1] = Argb(220, 255, 150, 40);
    e.colours[2] = Argb(0, 200, 40, 10);
    e.middle = 0.35f;
    return e;
}

// A streak that follows the cursor or a line, with glowing sparks drifting off.
Effect Trail(std::uint32_t colour) {
    Effect e = Glow(colour, 160);
    e.frame = 4;
    e.lifeMin = 0.25;
    e.lifeMax = 0.5;
    e.speedMin = 0;
    e.speedMax = 12;
    e.rotationVariation = 1;
    e.rotations[0] = 0;
    e.rotations[1] = static_cast<float>(kPi);
    e.rotations[2] = static_cast<float>(2 * kPi);
    return e;
}

// Scenery of the level themes.
Effect Drifting(int frame, std::uint32_t colour, double fall, double rate) {
    Effect e;
    e.frame = frame;
    e.additive = false;
    e.rate = rate;
    e.lifeMin = 5;
    e.lifeMax = 8;
    e.direction = 0.4;
    e.spread = 0.6;
    e.speedMin = 10;
    e.speedMax = 30;
    e.gravityMin = fall * 0.5;
    e.gravityMax = fall;
    e.tangentialMin = -4;
    e.tangentialMax = 4;
    e.sizes[0] = 0.3f;
    e.sizes[1] = 0.35f;
    e.sizes[2] = 0.3f;
    e.rotations[1] = 3;
    e.rotations[2] = 6;
    e.rotationVariation = 1;
    e.colours[0] = colour & 0x00FFFFFFu;
    e.colours[1] = colour;
    e.colours[2] = colour & 0x00FFFFFFu;
    e.middle = 0.15f;
    return e;
}

// The same look as a short burst that stops by itself.
Effect Once(Effect e, double seconds) {
    e.emitter = seconds;
    return e;
}

struct Entry {
    std::string name;
    Effect effect;
    double dt;
};

constexpr std::uint32_t kGold = Argb(255, 255, 214, 110);
constexpr std::uint32_t kWhiteHot = Argb(255, 255, 250, 220);
constexpr std::uint32_t kJade = Argb(230, 120, 230, 170);
constexpr std::uint32_t kSky = Argb(230, 140, 200, 255);
constexpr std::uint32_t kRose = Argb(230, 255, 140, 150);

std::vector<Entry> Templates() {
    std::vector<Entry> list = {
        // Tiles: a newly free tile shimmers, removed tiles burst.
        {"/mahjong_activate_dice.pss", Glow(Argb(200, 255, 230, 150), 50), kManager1},
        {"/mahjong_killeddicefx_01.pss", Once(Sparkle(140), 0.5), kManager2},
        {"/Mahjong_KilledDiceExplosion_01.pss", Explosion(kWhiteHot, kGold), kManager2},
        {"/mahjong_killed_gold_dice_matchfx_01.pss", Once(Sparkle(200), 0.8), kManager1},
        {"/Mahjong_Killed_GOLD_DiceExplosion_01.pss", Explosion(kWhiteHot, Argb(255, 255, 190, 60), 160),
         kManager2},
        {"/Mahjong_Killed_GOLD_DiceExplosion_01smoke.pss", Once(Smoke(40), 0.6), kManager2},
        // Bonuses.
        {"/mahjong_bonuses/2_fx1_add.pss", Glow(kSky, 60), kOwner005},
        {"/mahjong_bonuses/2_fx2_add.pss", Sparkle(60), kOwner005},
        {"/mahjong_bonuses/3_fx1.pss", Trail(kGold), kOwner005},
        {"/mahjong_bonuses/3_fx1_exp.pss", Explosion(kWhiteHot, kGold, 60), kManager2},
        {"/mahjong_bonuses/4_fx1.pss", Once(Sparkle(160), 0.5), kManager2},
        {"/mahjong_bonuses/5_fx1.pss", Trail(kSky), kOwner005},
        {"/mahjong_bonuses/5_fx2.pss", Sparkle(120), kOwner005},
        {"/mahjong_bonuses/6_fx1.pss", Trail(kJade), kOwner005},
        // The panel.
        {"/mahjongpanel/help_hotei_progress.pss", Glow(Argb(200, 255, 220, 120), 80), kManager7},
        {"/mahjongpanel/help_hotei_activate.pss", Sparkle(90), kManager1},
        {"/mahjongpanel/help_hotei_fx.pss", Trail(kGold), kManager1},
        {"/mahjongpanel/shufflefx.pss", Glow(Argb(180, 255, 240, 190), 40), kManager1},
        {"/mahjongpanel/sandglassfx1_gold.pss", Sand(60), kOwnerBy20},
        {"/mahjongpanel/sandglassfx2_gold.pss", SandSurface(), kOwnerBy20},
        {"/mahjongpanel/sandglassfx1_silver.pss", Sand(60), kOwnerBy20},
        {"/mahjongpanel/sandglassfx2_silver.pss", SandSurface(), kOwnerBy20},
        {"/mahjongpanel/sandglassfx1_maskfx1_gold.pss", Sparkle(300), kOwnerBy20},
        {"/mahjongpanel/sandglassfx1_maskfx1_silver.pss", Sparkle(300), kOwnerBy20},
        {"/indicatormaskfx_01.pss", Glow(kGold, 40), kOwner005},
        {"/Indicator_Fx_1.pss", Sparkle(40), kOwner005},
        // Town, awards, map, story.
        {"/interface/awards/awards_newaward_showfx.pss", Sparkle(120), kManager8},
        {"/interface/buildingscreen/buildingscreen_lock_fx_1.pss", Glow(kGold, 30), kMaskFx5},
        {"/interface/buildingscreen/buildingscreen_lock_fx_2.pss", Sparkle(30), kMaskFx5},
        {"/interface/shop/flame01.pss", Flame(45), kOwner005},
        {"/interface/shop/smoke01.pss", Smoke(10), kOwner005},
        {"/interface/shop/shop_sandfx_1.pss", Sand(40), kOwner005},
        {"/interface/shop/shop_sandfx_2.pss", Sand(30), kOwner005},
        {"/interface/shop/shop_sandfx_3.pss", SandSurface(), kOwner005},
        {"/map/map_mark_1.pss", Glow(kGold, 40), kOwner005},
        {"/storyline/sl_maskfx_01.pss", Glow(Argb(160, 255, 240, 200), 50), kOwner005},
        // Menus.
        {"/mainmenu/mm_torchlight_1.pss", Flame(45), kOwner005},
        {"/mainmenu/mm_torchlight_1_smoke.pss", Smoke(15), kOwner005},
        {"/mainmenu/mm_options_scrollbar_fx.pss", Glow(kGold, 80), kOwner005},
        {"/mainmenu/mm_credits_smoke.pss", Smoke(12), kOwner002},
        {"/mainmenu/mm_credits_sandfx_1.pss", Sand(50), kOwner006},
        {"/mainmenu/mm_credits_sandfx_2.pss", Sand(35), kOwner006},
        {"/mainmenu/mm_credits_sandfx_3.pss", SandSurface(), kOwner006},
        {"/SplashScreen_M_maskfx_01.pss", Sparkle(120), kManager6},
        {"/SplashScreen_ML_mask_01.pss", Glow(Argb(200, 255, 240, 200), 60), kManager6},
        // Free play.
        {"/freegame/freegame_shuffle_move_fx1.pss", Sparkle(60), kOwnerHalf},
        {"/freegame/freegame_shuffle_drop_fx1.pss", Explosion(kWhiteHot, kJade, 50), kManager2},
        // Level-theme scenery for the theme files to name (manager 7).
        {"/themes/leaves.pss", Drifting(6, Argb(230, 200, 120, 40), 4, 1.5), kManager7},
        {"/themes/petals.pss", Drifting(6, kRose, 3, 1.5), kManager7},
        {"/themes/snow.pss", Drifting(7, Argb(230, 250, 250, 255), 6, 3), kManager7},
        {"/themes/fireflies.pss", Glow(Argb(220, 200, 255, 120), 2), kManager7},
        {"/themes/mist.pss", Smoke(1), kManager7},
    };
    // The bonus gallery's eight bonuses, two effects each.
    for (int n = 1; n <= 8; ++n) {
        const std::string base = "/interface/shop/bonuses/" + std::to_string(n);
        list.push_back({base + "_fx1.pss", Glow(n % 2 ? kGold : kSky, 40), kOwner005});
        list.push_back({base + "_fx2.pss", Sparkle(30), kOwner005});
    }
    // The fire templates fly with a fire sheet, but must stay inside the general sheet too.
    return list;
}

} // namespace

void WriteParticleTemplates(Context& context) {
    for (const Entry& entry : Templates())
        context.AddRecord(kParticlesArchive, entry.name, 2,
                          EncodeParticleTemplate(Convert(entry.effect, entry.dt)));
}

KELVARO_DATAGEN_PRODUCER(WriteParticleTemplates);

} // namespace datagen
