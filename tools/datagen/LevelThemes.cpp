// The eighteen locations' sceneries: a theme file per location ("Data/LevelsThemes/locNN.ini") and its
// pictures in the episode's archive, plus the particle templates the sceneries name.
//
// Every location is one painted place (coast, meadow, forest, river, ...) built from shared layers:
// a sky, a far ridge, a ground, a mist band that scrolls, drifting clouds, flyers, trees that sway,
// scenery particles, and its buildings. Building k stands from count k + 1 on; before that a
// foundation site marks its place. Stage k reveals the building with its chimney smoke and wipes the
// site. Buildings are drawn at screen size, because the sweep clips them at 1:1.
#include "LevelThemes.h"

#include "Generator.h"
#include "Paint.h"
#include "shell/XParticles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

namespace datagen {

using paint::Canvas;
using paint::Color;
using paint::Rgb;

namespace {

// Selects the height formula in RidgeHeight. Sea has a second effect: it moves the water band up
// to the horizon and the spray emitter with it.
enum class Ridge { Sea, Hills, Mountains, Dunes, Mesas };
enum class Tree { Broadleaf, Pine, Palm, Bare };
// Selects the drawing in DrawFlyer and also the flight area in LevelThemeText: birds keep to y 60
// to 260, the other two to y 380 to 600.
enum class Flyer { Birds, Butterflies, Fireflies };

// One row of kPlaces, found by the location number, so the order of the rows is the order of the
// locations. The rows are filled by position: a field added or moved here must be added or moved
// in every row.
struct Place {
    const char* name;
    Color skyTop, skyBottom, far, ground, groundDark;
    Ridge ridge;
    bool water;
    Tree tree;
    Flyer flyer;
    // Also decides where the emitter stands, because LevelThemeText compares it with the spray's
    // name.
    const char* sceneryFx; // empty: none
    Color wall, roof;
    int shadowedBg;
};

// clang-format off
const Place kPlaces[18] = {
    {"coast",     Rgb(96,160,220),  Rgb(214,232,244), Rgb(40,110,160), Rgb(226,206,150), Rgb(176,150,96),  Ridge::Sea,       true,  Tree::Palm,      Flyer::Birds,       "/levels/spray.pss",  Rgb(236,226,200), Rgb(58,104,150), 170},
    {"meadow",    Rgb(110,170,230), Rgb(220,236,214), Rgb(120,160,110), Rgb(120,170,70),  Rgb(70,120,40),  Ridge::Hills,     false, Tree::Broadleaf, Flyer::Butterflies, "",                   Rgb(240,224,190), Rgb(170,60,40),  170},
    {"forest",    Rgb(90,140,190),  Rgb(196,220,200), Rgb(50,100,70),  Rgb(70,120,56),   Rgb(36,76,30),   Ridge::Hills,     false, Tree::Pine,      Flyer::Birds,       "/levels/leaves.pss", Rgb(176,130,84),  Rgb(96,60,34),   160},
    {"river",     Rgb(104,156,214), Rgb(226,228,206), Rgb(110,140,120), Rgb(108,156,72),  Rgb(64,110,44),  Ridge::Hills,     true,  Tree::Broadleaf, Flyer::Butterflies, "/levels/spray.pss",  Rgb(226,214,186), Rgb(120,70,50),  170},
    {"hills",     Rgb(120,170,220), Rgb(240,226,196), Rgb(140,150,110), Rgb(150,164,80),  Rgb(100,116,50), Ridge::Hills,     false, Tree::Broadleaf, Flyer::Birds,       "",                   Rgb(222,206,170), Rgb(150,90,50),  170},
    {"lake",      Rgb(80,130,200),  Rgb(210,226,236), Rgb(90,120,150), Rgb(100,150,90),  Rgb(56,100,60),  Ridge::Mountains, true,  Tree::Pine,      Flyer::Birds,       "/levels/spray.pss",  Rgb(214,204,184), Rgb(70,90,120),  165},
    {"autumn",    Rgb(150,150,190), Rgb(246,210,160), Rgb(150,100,70), Rgb(170,120,56),  Rgb(120,76,30),  Ridge::Hills,     false, Tree::Bare,      Flyer::Birds,       "/levels/leaves.pss", Rgb(206,180,140), Rgb(130,50,30),  160},
    {"marsh",     Rgb(130,150,150), Rgb(210,216,190), Rgb(100,120,100), Rgb(96,120,70),   Rgb(60,80,46),   Ridge::Hills,     true,  Tree::Bare,      Flyer::Fireflies,   "",                   Rgb(170,150,120), Rgb(80,90,60),   150},
    {"canyon",    Rgb(120,160,210), Rgb(250,214,170), Rgb(190,110,70), Rgb(206,140,86),  Rgb(150,90,50),  Ridge::Mesas,     false, Tree::Palm,      Flyer::Birds,       "/levels/sand.pss",   Rgb(230,196,150), Rgb(160,70,40),  170},
    {"desert",    Rgb(140,180,230), Rgb(250,230,180), Rgb(220,180,120), Rgb(232,200,130), Rgb(190,150,90), Ridge::Dunes,     false, Tree::Palm,      Flyer::Birds,       "/levels/sand.pss",   Rgb(238,220,180), Rgb(190,120,60), 175},
    {"oasis",     Rgb(100,170,230), Rgb(250,236,200), Rgb(210,170,110), Rgb(224,196,130), Rgb(120,150,70), Ridge::Dunes,     true,  Tree::Palm,      Flyer::Butterflies, "/levels/spray.pss",  Rgb(240,230,200), Rgb(40,120,120), 175},
    {"steppe",    Rgb(130,170,210), Rgb(236,222,180), Rgb(150,140,100), Rgb(180,170,100), Rgb(130,120,60), Ridge::Hills,     false, Tree::Bare,      Flyer::Birds,       "/levels/sand.pss",   Rgb(210,190,150), Rgb(140,40,40),  170},
    {"winter",    Rgb(120,150,200), Rgb(230,236,246), Rgb(170,186,210), Rgb(236,240,248), Rgb(190,200,220),Ridge::Mountains, false, Tree::Pine,      Flyer::Birds,       "/levels/snow.pss",   Rgb(196,160,120), Rgb(120,50,40),  180},
    {"pass",      Rgb(70,110,180),  Rgb(210,220,236), Rgb(120,130,150), Rgb(150,150,140), Rgb(100,100,96), Ridge::Mountains, false, Tree::Pine,      Flyer::Birds,       "/levels/snow.pss",   Rgb(170,160,150), Rgb(60,70,90),   170},
    {"glacier",   Rgb(90,140,200),  Rgb(220,240,250), Rgb(180,210,230), Rgb(220,234,244), Rgb(160,190,214),Ridge::Mountains, true,  Tree::Pine,      Flyer::Birds,       "/levels/snow.pss",   Rgb(210,200,190), Rgb(40,80,130),  180},
    {"volcano",   Rgb(90,70,80),    Rgb(236,150,100), Rgb(80,60,60),   Rgb(110,90,80),   Rgb(60,46,40),   Ridge::Mountains, false, Tree::Bare,      Flyer::Fireflies,   "/levels/ash.pss",    Rgb(150,140,130), Rgb(90,40,30),   150},
    {"highland",  Rgb(100,150,210), Rgb(226,234,220), Rgb(90,130,110), Rgb(90,140,80),   Rgb(50,96,50),   Ridge::Mountains, true,  Tree::Pine,      Flyer::Birds,       "/levels/spray.pss",  Rgb(200,196,180), Rgb(80,60,90),   165},
    {"plateau",   Rgb(50,60,120),   Rgb(240,170,130), Rgb(110,90,120), Rgb(150,130,100), Rgb(96,80,60),   Ridge::Mesas,     false, Tree::Broadleaf, Flyer::Fireflies,   "",                   Rgb(240,220,170), Rgb(150,110,30), 160},
};
// clang-format on

const char* const kSmoke = "/levels/chimney_smoke.pss";

// Turns the zero-based location into the one-based tag: 0 gives "loc01" and 17 gives "loc18".
std::string LocTag(int loc) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "loc%02d", loc + 1);
    return tag;
}
// Both the theme text and the image jobs build their names here, which keeps a section's ImageName
// equal to the key its picture is stored under.
std::string ImageKey(int loc, const std::string& what) {
    return "/levels/" + LocTag(loc) + "/" + what;
}
// Three locations share an archive by integer division: 0 to 2 go to number 1, and 15 to 17 go to
// number 6.
std::string ArchiveOf(int loc) {
    return "Data/Graphic/_Levels_" + std::to_string(loc / 3 + 1) + ".dan";
}
// Reals are written with the decimal comma.
std::string Real(double v) {
    char text[32];
    // The fixed three decimals guarantee a decimal point, and the stripping below depends on it:
    // the loop stops at the point at the latest, so a whole number such as 10 keeps its own zero.
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // A whole number has lost all its decimals by now, so 6.000 has become "6." and ends as "6",
    // while 1.500 ends as "1,5".
    if (s.back() == '.') s.pop_back();
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// cairo_fill clears the path, so the next shape starts from nothing. Code that still needs the
// outline afterwards has to use cairo_fill_preserve instead.
void Fill(Canvas& c, Color col) {
    paint::SetSource(c.Cr(), col);
    cairo_fill(c.Cr());
}

// ---- the background: sky, sun, far ridge, ground, water ----

double RidgeHeight(Ridge r, double x, std::uint32_t seed) {
    // The result is a height in pixels above the ridge's base line, which the caller subtracts
    // from y. The noise is stretched by 160, so the caller's steps of 8 pixels move it by only
    // 0.05 and the outline stays smooth.
    const double n = paint::Fractal(x / 160.0, 0.5, seed, 4);
    switch (r) {
    case Ridge::Sea:
        return 0;
    case Ridge::Hills:
        return 40 + 70 * n;
    case Ridge::Mountains:
        return 60 + 200 * std::pow(n, 1.6) + 40 * paint::Fractal(x / 30.0, 1.5, seed, 2);
    case Ridge::Dunes:
        return 30 + 50 * std::fabs(std::sin(x / 130.0 + n * 3));
    case Ridge::Mesas:
        // The jump at 0.5 makes the cliffs: just below it the height is 40 + 15 = 55, just above
        // it 150, and the outline climbs the difference within one 8-pixel step.
        return n > 0.5 ? 150 : 40 + 30 * n;
    }
    return 0;
}

// Paints from back to front, and each layer covers part of the one before, so the order of the
// blocks is the order of depth. The sizes are fixed numbers and need the 1024 by 768 canvas that
// the background job asks for.
void DrawBackground(Canvas& c, const Place& p, int loc) {
    cairo_t* cr = c.Cr();
    const double horizon = 360;
    // One seed per location serves all the noise below. The calls keep apart through their scale
    // and their second argument, not through the seed.
    const auto seed = static_cast<std::uint32_t>(loc * 7919 + 13);
    cairo_rectangle(cr, 0, 0, 1024, 768);
    paint::SetVerticalGradient(cr, 0, horizon, {p.skyTop, p.skyBottom});
    cairo_fill(cr);
    // The sun low over the far side.
    const double sunX = 180 + loc * 37 % 660;
    cairo_arc(cr, sunX, 120 + loc % 4 * 25, 46, 0, 2 * std::numbers::pi);
    Fill(c, paint::WithAlpha(paint::Mix(paint::palette::Glow, p.skyBottom, 0.3), 0.85));
    // Far ridge in two tones, the nearer darker.
    for (int layer = 0; layer < 2; ++layer) {
        // The second pass reads the noise 300 pixels further on with another seed, at 0.6 of the
        // height and from a base 20 pixels lower. A height of 100 reaches y 260 in the first pass
        // and y 320 in the second, so the near ridge leaves the far one visible above it.
        cairo_move_to(cr, 0, horizon + 30);
        for (int x = 0; x <= 1024; x += 8) {
            const double h = RidgeHeight(p.ridge, x + layer * 300, seed + layer) * (layer == 0 ? 1.0 : 0.6);
            cairo_line_to(cr, x, horizon + 20 * layer - h);
        }
        cairo_line_to(cr, 1024, horizon + 30);
        cairo_close_path(cr);
        Fill(c, paint::Mix(p.far, p.skyBottom, layer == 0 ? 0.45 : 0.1));
        // The snow belongs to the far ridge and is painted before the second pass, so that the
        // nearer ridge covers it where the two overlap.
        if (p.ridge == Ridge::Mountains && layer == 0) {
            // Snow on the peaks.
            for (int x = 0; x <= 1024; x += 8) {
                // This must be the same call as the one for layer 0, whose offset is 0 and whose
                // factor is 1. Otherwise the caps would leave the outline.
                const double h = RidgeHeight(p.ridge, x, seed);
                if (h > 190) {
                    // The cap grows from nothing at height 190: a peak of 240 has its top at y 120
                    // and gets (240 - 190) * 0.6 = 30 pixels of snow. The strip is as wide as the
                    // loop's step, so neighbouring strips meet.
                    cairo_rectangle(cr, x, horizon - h, 8, (h - 190) * 0.6);
                    Fill(c, paint::WithAlpha(Rgb(250, 250, 255), 0.8));
                }
            }
        }
    }
    // Ground from the horizon to the bottom, with gentle rises.
    cairo_move_to(cr, 0, 768);
    // The path started in the bottom left corner, so its first line runs up the left edge. The
    // step divides 1024 evenly, which brings the last point exactly to the right edge.
    for (int x = 0; x <= 1024; x += 8)
        cairo_line_to(cr, x, horizon + 10 + 14 * paint::Fractal(x / 90.0, 3, seed, 3));
    cairo_line_to(cr, 1024, 768);
    cairo_close_path(cr);
    paint::SetVerticalGradient(cr, horizon, 768, {p.ground, p.groundDark});
    cairo_fill(cr);
    if (p.water) {
        // A band of water: the sea at the horizon, elsewhere a lake or river across the front.
        const double top = p.ridge == Ridge::Sea ? horizon - 6 : 610;
        cairo_move_to(cr, 0, top);
        // A wave is about 440 pixels long (70 times two pi) and moves the edge by at most 6
        // pixels. The location number shifts its phase, so the shorelines differ.
        for (int x = 0; x <= 1024; x += 16) cairo_line_to(cr, x, top + 6 * std::sin(x / 70.0 + loc));
        const double bottom = p.ridge == Ridge::Sea ? horizon + 120 : 690;
        cairo_line_to(cr, 1024, bottom);
        cairo_line_to(cr, 0, bottom);
        cairo_close_path(cr);
        paint::SetVerticalGradient(cr, top, bottom, {Rgb(70, 130, 180), Rgb(40, 90, 140)});
        cairo_fill(cr);
        for (int i = 0; i < 40; ++i) {
            // Streaks begin 8 pixels below the band's top, which keeps them under the 6-pixel
            // waves. With noise from 0 to 1 they end 4 pixels above its bottom: y 618 to 686 for a
            // band from 610 to 690.
            const double x = paint::Noise(i * 3.1, 1, seed) * 1024,
                         y = top + 8 + paint::Noise(i, 2, seed) * (bottom - top - 12);
            cairo_rectangle(cr, x, y, 18 + i % 5 * 6, 1.5);
            Fill(c, paint::WithAlpha(Rgb(230, 240, 250), 0.5));
        }
    }
    // Tufts and stones scattered over the ground.
    for (int i = 0; i < 160; ++i) {
        const double x = paint::Noise(i * 1.7, 5, seed) * 1024;
        const double y = horizon + 30 + paint::Noise(i * 2.3, 9, seed) * 400;
        if (p.water && y > 600 && y < 700) continue;
        cairo_arc(cr, x, y, 2 + i % 4, 0, 2 * std::numbers::pi);
        Fill(c, paint::WithAlpha(i % 3 == 0 ? paint::palette::Stone : p.groundDark, 0.55));
    }
}

// ---- the moving parts ----

void DrawCloud(Canvas& c, int pattern, const Place& p) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    const Color white = paint::Mix(Rgb(255, 255, 255), p.skyBottom, 0.15);
    for (int i = 0; i < 6; ++i) {
        const double t = (i + 0.5) / 6.0;
        // The pattern number shifts the sine by one radian, so the thick part of the cloud moves
        // from picture to picture. At height 80, pattern 0 has radius 21 at its first puff and 30
        // at its third. The sine can turn negative in later patterns, but the factor stays at 0.06
        // or more, so no radius reaches zero.
        const double r = h * (0.22 + 0.16 * std::sin(t * std::numbers::pi + pattern));
        // Raising the centre by 0.3 of the radius makes large puffs bulge upwards and keeps the
        // underside flatter. Even the largest factor, 0.38, spans only 0.13 to 0.89 of the height,
        // so the canvas does not cut a puff.
        cairo_arc(cr, w * (0.12 + 0.76 * t), h * 0.62 - r * 0.3, r, 0, 2 * std::numbers::pi);
        Fill(c, paint::WithAlpha(white, 0.85));
    }
}

void DrawMistBand(Canvas& c, const Place& p) {
    // Tiles horizontally: every wave has a whole number of periods over the width.
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    for (int layer = 0; layer < 3; ++layer) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= int(w); x += 4) {
            // The multipliers layer + 2 and 5 are the whole periods, so a fraction here would show
            // a seam where the picture repeats. At height 96 the lines lie near y 43, 53 and 62
            // and swing by up to 16, which stays inside the canvas.
            const double y = h * (0.45 + 0.1 * layer) +
                             10 * std::sin(2 * std::numbers::pi * x / w * (layer + 2)) +
                             6 * std::sin(2 * std::numbers::pi * x / w * 5 + layer);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // Each layer is filled down to the bottom edge, so the thin coats add up: one coat covers
        // 18 percent, and under all three it is 1 - 0.82 * 0.82 * 0.82, about 45 percent.
        Fill(c, paint::WithAlpha(paint::Mix(Rgb(255, 255, 255), p.skyBottom, 0.4), 0.18));
    }
}

void DrawFlyer(Canvas& c, int pattern, Flyer kind, int variant) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    // Patterns 0 to 3 give 0, 1, 0 and -1, one full beat that joins up with its start. The theme's
    // AnimCount=4 and the job's four patterns rely on this cycle.
    const double flap = std::sin(pattern * std::numbers::pi / 2);
    // The shapes are drawn around the centre from here on. The shift is never undone, which works
    // because every pattern gets a new canvas.
    cairo_translate(cr, m, m);
    switch (kind) {
    case Flyer::Birds: // seen from above: a body and two wings beating
        // y grows downwards, so the wing tips at -2 - 6 * flap go through -2, -8, -2 and 4: level,
        // raised, level, lowered.
        cairo_move_to(cr, -10, -2 - 6 * flap);
        cairo_curve_to(cr, -4, -4, -2, 0, 0, 0);
        cairo_curve_to(cr, 2, 0, 4, -4, 10, -2 - 6 * flap);
        cairo_set_line_width(cr, 2.5);
        paint::SetSource(cr, variant == 1 ? Rgb(40, 36, 40) : Rgb(90, 80, 76));
        cairo_stroke(cr);
        break;
    case Flyer::Butterflies:
        for (int side : {-1, 1}) {
            cairo_save(cr);
            // The side's sign mirrors the wing and the factor narrows it, giving 0.4, 1, 0.4 and 1
            // over the cycle. It must not reach zero, because cairo cannot work with a scale of
            // zero.
            cairo_scale(cr, side * (0.4 + 0.6 * std::fabs(flap)), 1);
            cairo_arc(cr, 5, -3, 5, 0, 2 * std::numbers::pi);
            cairo_arc(cr, 4, 4, 3.5, 0, 2 * std::numbers::pi);
            // The path is not part of the state that cairo saves, so the squeezed wing is still
            // there to be filled after the scale is gone.
            cairo_restore(cr);
            Fill(c, variant == 1 ? Rgb(240, 170, 40) : Rgb(120, 150, 240));
        }
        break;
    case Flyer::Fireflies:
        cairo_arc(cr, 0, 0, 3 + std::fabs(flap) * 3, 0, 2 * std::numbers::pi);
        Fill(c, paint::WithAlpha(variant == 1 ? Rgb(255, 240, 120) : Rgb(200, 255, 140),
                                 0.5 + 0.4 * std::fabs(flap)));
        cairo_arc(cr, 0, 0, 2, 0, 2 * std::numbers::pi);
        Fill(c, Rgb(255, 255, 220));
        break;
    }
}

// The trunk goes first so that the crown painted after it hides its upper end.
void DrawTree(Canvas& c, Tree kind, const Place& p) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    cairo_rectangle(cr, w / 2 - 5, h * 0.45, 10, h * 0.55);
    Fill(c, paint::palette::WoodDark);
    // The foliage takes half its tone from the place's dark ground, so one drawing suits both
    // green and pale locations. The broadleaf and the pine use it; palm fronds have a fixed green.
    const Color leaf = paint::Mix(p.groundDark, Rgb(30, 90, 40), 0.5);
    switch (kind) {
    case Tree::Broadleaf:
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, w * (0.3 + 0.1 * i), h * (0.3 + 0.04 * (i % 2)), w * 0.26, 0, 2 * std::numbers::pi);
            Fill(c, paint::Mix(leaf, Rgb(120, 170, 70), 0.1 * i));
        }
        break;
    case Tree::Pine:
        for (int i = 0; i < 3; ++i) {
            // Tiers start at 0.02, 0.22 and 0.42 of the height and are 0.38 tall, so each overlaps
            // the next by 0.18. The lowest ends at 0.80 and leaves the foot of the trunk visible.
            const double top = h * (0.02 + 0.2 * i);
            cairo_move_to(cr, w / 2, top);
            cairo_line_to(cr, w * (0.1 - 0.02 * i) + 4, top + h * 0.38);
            cairo_line_to(cr, w * (0.9 + 0.02 * i) - 4, top + h * 0.38);
            cairo_close_path(cr);
            Fill(c, paint::Mix(Rgb(24, 70, 44), leaf, 0.2 * i));
        }
        break;
    case Tree::Palm:
        for (int i = 0; i < 6; ++i) {
            // The angles run from 1.05 to 1.95 times pi, the upper half circle with y pointing
            // down. Their cosines spread the six fronds from the far left to the far right, while
            // all the tips end at 0.42 of the height.
            const double a = std::numbers::pi * (1.05 + 0.18 * i);
            cairo_move_to(cr, w / 2, h * 0.45);
            cairo_curve_to(cr, w / 2 + std::cos(a) * w * 0.3, h * 0.2, w / 2 + std::cos(a) * w * 0.5,
                           h * 0.3 + std::sin(a) * -h * 0.1, w / 2 + std::cos(a) * w * 0.48, h * 0.42);
            cairo_set_line_width(cr, 7);
            paint::SetSource(cr, Rgb(50, 120, 50));
            cairo_stroke(cr);
        }
        break;
    case Tree::Bare:
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, w / 2, h * (0.5 - 0.06 * i));
            cairo_line_to(cr, w * (i % 2 ? 0.12 : 0.88), h * (0.12 + 0.06 * i));
            cairo_set_line_width(cr, 4 - i * 0.5);
            paint::SetSource(cr, paint::palette::WoodDark);
            cairo_stroke(cr);
            cairo_arc(cr, w * (i % 2 ? 0.14 : 0.86), h * (0.12 + 0.06 * i), 9, 0, 2 * std::numbers::pi);
            Fill(c, paint::WithAlpha(paint::Mix(p.roof, Rgb(220, 140, 40), 0.6), 0.8));
        }
        break;
    }
}

// ---- buildings ----

// Building k of a location: its image size and its place (top-left) on the screen.
struct Lot {
    // LevelThemeText and the image jobs both take these values from LotOf, so the size a building
    // is drawn at cannot drift from the place the theme gives it.
    int w, h, x, y;
};
// Needs k from 0 to 3, the length of the size tables, and a count above zero. For location 0 with
// two buildings, building 0 is centred at x 350 with its foot at y 540, which gives the lot 170 by
// 150 at (265, 390).
Lot LotOf(int loc, int k, int count) {
    static const int kWidths[4] = {170, 150, 120, 210};
    static const int kHeights[4] = {150, 170, 230, 190};
    const int w = kWidths[k], h = kHeights[k];
    // The buildings share 600 pixels from x 200 on. With four of them the centres are 150 apart
    // (275, 425, 575, 725), less than some buildings are wide, so neighbours may overlap and their
    // Z decides which is in front.
    const double span = 600.0 / count;
    const int cx = int(200 + span * (k + 0.5));
    // Odd buildings stand 40 pixels further up, which staggers the row in depth.
    const int bottom = 540 - (k % 2) * 40 - (loc % 3) * 6;
    return {w, h, cx - w / 2, bottom - h};
}

// k chooses the kind of building: 0 is a house, 1 adds the wheel, 2 is the narrow tower with a
// spire and three rows of windows, 3 the wide hall with a banner. All measures are fractions of
// the canvas, which has the lot's size.
void DrawBuilding(Canvas& c, const Place& p, int loc, int k) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    const double roofH = k == 2 ? h * 0.3 : h * 0.38;
    const double wallTop = roofH;
    const auto seed = static_cast<std::uint32_t>(loc * 31 + k);
    // Walls: stone for towers and halls, the place's own colour otherwise.
    cairo_rectangle(cr, w * 0.08, wallTop, w * 0.84, h - wallTop);
    if (k >= 2) {
        paint::FillMaterial(c, paint::Material::Stone, seed);
    } else {
        paint::SetSource(cr, p.wall);
        // Keeps the outline for the Bevel call that follows; a plain cairo_fill would have cleared
        // it.
        cairo_fill_preserve(cr);
    }
    paint::Bevel(c, 3, 0.6);
    // Drops what is left of the wall's path, so that it does not become part of the roof and get
    // painted in the roof's colour.
    cairo_new_path(cr);
    // Roof: a gable, a spire for the tower, a wide hall roof.
    if (k == 2) {
        cairo_move_to(cr, w / 2, 0);
        cairo_line_to(cr, w * 0.02, wallTop + 2);
        cairo_line_to(cr, w * 0.98, wallTop + 2);
    } else {
        // The hall's roof gets a second upper corner and becomes a trapezoid; the other gables
        // have a single peak in the middle. The lower edge reaches 4 pixels over the wall and
        // hides the seam.
        cairo_move_to(cr, w * (k == 3 ? 0.2 : 0.5), 4);
        if (k == 3) cairo_line_to(cr, w * 0.8, 4);
        cairo_line_to(cr, w, wallTop + 4);
        cairo_line_to(cr, 0, wallTop + 4);
    }
    cairo_close_path(cr);
    paint::SetSource(cr, p.roof);
    cairo_fill_preserve(cr);
    paint::Bevel(c, 3, 0.7);
    cairo_new_path(cr);
    // Chimney on the houses.
    if (k != 2) {
        // The chimney's middle is at 0.74 of the width and its top at 0.2 of the roof's height.
        // LevelThemeText repeats both numbers to place the smoke, so a change here needs the same
        // change there.
        cairo_rectangle(cr, w * 0.7, wallTop * 0.2, w * 0.08, wallTop * 0.6);
        Fill(c, paint::palette::StoneDark);
    }
    // Door and windows.
    cairo_rectangle(cr, w * 0.42, h - h * 0.24, w * 0.16, h * 0.24);
    Fill(c, paint::palette::WoodDark);
    const int rows = k == 2 ? 3 : 1;
    for (int r = 0; r < rows; ++r) {
        for (int side : {0, 1}) {
            const double x = side ? w * 0.66 : w * 0.2, y = wallTop + 14 + r * (h - wallTop) * 0.25;
            cairo_rectangle(cr, x, y, w * 0.14, 18);
            Fill(c, paint::Mix(paint::palette::Glow, p.skyTop, 0.35));
            // The fill has used up the rectangle, so it is laid again for the frame.
            cairo_rectangle(cr, x, y, w * 0.14, 18);
            cairo_set_line_width(cr, 2);
            paint::SetSource(cr, paint::palette::WoodDark);
            cairo_stroke(cr);
        }
    }
    if (k == 1) {
        // The workshop's wheel.
        cairo_arc(cr, w * 0.12, h * 0.7, h * 0.2, 0, 2 * std::numbers::pi);
        cairo_set_line_width(cr, 5);
        paint::SetSource(cr, paint::palette::Wood);
        cairo_stroke(cr);
    }
    if (k == 3) {
        // The hall's banner.
        cairo_rectangle(cr, w * 0.47, wallTop + 8, w * 0.06, h * 0.3);
        Fill(c, paint::palette::Gold);
    }
}

// Drawn on a canvas as wide as the building and 40 pixels high: first the dark bed, then a row of
// blocks on its upper edge, then the scaffold of two posts and a bar.
void DrawSite(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double w = c.Width(), h = c.Height();
    cairo_rectangle(cr, 2, h * 0.55, w - 4, h * 0.45 - 2);
    Fill(c, paint::WithAlpha(paint::palette::StoneDark, 0.9));
    // A block is 18 wide with 4 pixels between blocks, so n of them end at x = 22 * n, which never
    // passes the width. A site 170 wide gets seven blocks, and the last ends at 154.
    for (int i = 0; i < int(w / 22); ++i) {
        cairo_rectangle(cr, 4 + i * 22, h * 0.35, 18, h * 0.25);
        Fill(c, paint::Mix(paint::palette::Stone, paint::palette::StoneDark, (i % 3) * 0.3));
    }
    for (double x : {w * 0.1, w * 0.9}) {
        cairo_rectangle(cr, x - 2, 0, 4, h * 0.6);
        Fill(c, paint::palette::Wood);
    }
    cairo_move_to(cr, w * 0.1, 2);
    cairo_line_to(cr, w * 0.9, 2);
    cairo_set_line_width(cr, 3);
    paint::SetSource(cr, paint::palette::Wood);
    cairo_stroke(cr);
}

// ---- the theme file ----

// The building-effect section of stage k, by the episode's group of sections.
int BnhIndex(int loc, int k) {
    // The table is written out because the starts do not follow from adding up the building
    // counts: location 2 has two buildings, yet location 3 starts three further on. Each start
    // leaves room for the buildings before it, so no two buildings share a number. Location 3 uses
    // 7 and 8, location 4 uses 9 to 11.
    static const int kFirst[18] = {0, 2, 4, 7, 9, 12, 15, 18, 21, 24, 27, 30, 33, 37, 41, 45, 49, 53};
    return kFirst[loc] + k;
}

// Lists both ends, so (0, 2) gives "0,1,2", and a first above last gives an empty string. A site
// lists 0 to k and its building k + 1 to count, so together they name every count exactly once.
std::string CountsFrom(int first, int last) {
    std::string s;
    for (int n = first; n <= last; ++n) s += (s.empty() ? "" : ",") + std::to_string(n);
    return s;
}

} // namespace

// Must agree with StoryStages in LevelsData.cpp, which gives the same locations their number of
// levels. More than four buildings would run past the size tables in LotOf.
int ThemeBuildingCount(int loc) {
    return loc < 4 ? 2 : loc < 12 ? 3 : 4;
}

// The numbered sections are collected in bodies first, because the upgrade sections that come
// before them in the file refer to them by number. The location is used as an index without a
// check and has to be 0 to 17.
std::string LevelThemeText(int loc) {
    const Place& p = kPlaces[loc];
    const int count = ThemeBuildingCount(loc);
    std::string text;
    const auto line = [&text](const std::string& l) { text += l + "\r\n"; };
    int section = 0;
    std::vector<std::string> bodies;
    // Returns the number that the section has just received. Callers must keep this result and not
    // count for themselves, since the optional particle section shifts the numbers after it.
    const auto add = [&](const std::string& body) {
        bodies.push_back("[" + std::to_string(section) + "]\r\nint=1\r\n" + body);
        return section++;
    };

    add("ImageName=" + ImageKey(loc, "background") + "\r\nX=0\r\nY=0\r\nZ=0\r\n");
    // The picture is 512 wide and is rendered over 1024, so it appears twice side by side and
    // depends on DrawMistBand joining at its edges. The speed is 1.5, 2 or 2.5 depending on the
    // location.
    add("AnimClouds=0\r\nImageName=" + ImageKey(loc, "mist") + "\r\nX=0\r\nY=300\r\nZ=4\r\nSpeedX=" +
        Real(1.5 + loc % 3 * 0.5) + "\r\nSpeedY=0\r\nRenderWidth=1024\r\nRenderHeight=96\r\n");
    // AnimCount=3 has to match the three patterns of the cloud job.
    add("Clouds=1\r\nImageName=" + ImageKey(loc, "cloud") +
        "\r\nCloudsCount=4\r\nAnimCount=3\r\nAreaX1=-200\r\nAreaY1=10\r\nAreaX2=1024\r\nAreaY2="
        "170\r\nSpeed=" +
        Real(6 + loc % 4) + "\r\nZ=2\r\n");
    for (int t = 0; t < 3; ++t) {
        const int x = 40 + t * 380 + loc * 13 % 60;
        // Radius and speed grow with t, 3, 4, 5 and 0.12, 0.15, 0.18, so the three trees do not
        // sway in step although they share one picture.
        add("TransformObject=1\r\nImageName=" + ImageKey(loc, "tree") + "\r\nX=" + std::to_string(x) +
            "\r\nY=" + std::to_string(380 + t % 2 * 40) + "\r\nZ=6\r\nT1_RadiusX=" + Real(3 + t) +
            "\r\nT1_Speed=" + Real(0.12 + t * 0.03) + "\r\nT2_RadiusX=" + Real(3 + t) +
            "\r\nT2_Speed=" + Real(0.1 + t * 0.03) + "\r\n");
    }
    // Tests the first character, so an empty name leaves the whole section out.
    if (*p.sceneryFx != 0) {
        // Everything except spray is treated as falling and starts above the screen at y -20,
        // spread widely around the middle. Spray starts inside the water band instead: y 400 for
        // the sea, which covers 354 to 480, and 640 for the front band of 610 to 690.
        const bool falling = std::string(p.sceneryFx) != "/levels/spray.pss";
        const int y = falling ? -20 : (p.ridge == Ridge::Sea ? 400 : 640);
        add("Particle=1\r\nParticleSystemName=" + std::string(p.sceneryFx) +
            "\r\nX=512\r\nY=" + std::to_string(y) + "\r\nZ=30\r\nRandomX=" + (falling ? "500" : "420") +
            "\r\nRandomY=" + (falling ? "0" : "8") + "\r\n");
    }
    // ImageName is only the stem here: the two pictures are stored as flyer_1 and flyer_2, in line
    // with DifferentImagesCount=2.
    add("Insects=1\r\nImageName=" + ImageKey(loc, "flyer") +
        "\r\nInsectsCount=" + std::to_string(3 + loc % 3) +
        "\r\nDifferentImagesCount=2\r\nAreaX1=150\r\nAreaY1=" + (p.flyer == Flyer::Birds ? "60" : "380") +
        "\r\nAreaX2=880\r\nAreaY2=" + (p.flyer == Flyer::Birds ? "260" : "600") +
        "\r\nSpeed=24\r\nZ=40\r\nScaleX=1\r\nAnimCount=4\r\nAnimSpeed=0,014\r\n");

    // Holds the section numbers of one stage until the upgrade sections are written, with the
    // range its sweep covers. A smoke of -1 means that the building has none.
    struct Stage {
        int site, house, smoke, startY, finishY;
    };
    std::vector<Stage> stages;
    for (int k = 0; k < count; ++k) {
        const Lot lot = LotOf(loc, k, count);
        Stage s;
        // The site picture is 40 pixels high, so starting 40 above the lot's foot makes it stand
        // on the same line as the building that replaces it.
        s.site = add("ImageName=" + ImageKey(loc, "site_" + std::to_string(k + 1)) +
                     "\r\nX=" + std::to_string(lot.x) + "\r\nY=" + std::to_string(lot.y + lot.h - 40) +
                     "\r\nZ=10\r\nUpgrade=" + CountsFrom(0, k) + "\r\n");
        s.house = add("ImageName=" + ImageKey(loc, "building_" + std::to_string(k + 1)) +
                      "\r\nX=" + std::to_string(lot.x) + "\r\nY=" + std::to_string(lot.y) +
                      "\r\nZ=" + std::to_string(10 + k) + "\r\nUpgrade=" + CountsFrom(k + 1, count) + "\r\n");
        s.smoke = -1;
        // The same condition draws the chimney in DrawBuilding; the tower has neither chimney nor
        // smoke.
        if (k != 2) {
            // The middle and the top of the chimney in screen pixels. For the lot at (265, 390)
            // sized 170 by 150 this gives 265 + 125 = 390 and 390 + 11 = 401.
            const int chimneyX = lot.x + int(lot.w * 0.74);
            const int chimneyY = lot.y + int(lot.h * 0.38 * 0.2);
            s.smoke =
                add("Particle=1\r\nParticleSystemName=" + std::string(kSmoke) +
                    "\r\nX=" + std::to_string(chimneyX) + "\r\nY=" + std::to_string(chimneyY) +
                    "\r\nZ=" + std::to_string(20 + k) + "\r\nUpgrade=" + CountsFrom(k + 1, count) + "\r\n");
        }
        // The sweep runs from 12 pixels below the building's foot to 30 above its top, so it
        // passes the whole picture. A lot at y 390 with height 150 gives 552 and 360.
        s.startY = lot.y + lot.h + 12;
        s.finishY = std::max(0, lot.y - 30);
        stages.push_back(s);
    }

    line("[OPTIONS]");
    line("ShadowedBg=" + std::to_string(p.shadowedBg));
    line("MaxUpgrade=" + std::to_string(count));
    line("");
    for (int k = 0; k < count; ++k) {
        const Stage& s = stages[static_cast<std::size_t>(k)];
        line("[Upgrade" + std::to_string(k) + "]");
        line("bnh_index=" + std::to_string(BnhIndex(loc, k)));
        // For location 0 the scenery takes sections 0 to 7, so its first stage gets site 8,
        // building 9 and smoke 10, written as "add=9,10" and "del=8".
        line("add=" + std::to_string(s.house) + (s.smoke >= 0 ? "," + std::to_string(s.smoke) : ""));
        line("del=" + std::to_string(s.site));
        line("StartY=" + std::to_string(s.startY));
        line("FinishY=" + std::to_string(s.finishY));
        line("");
    }
    // The bodies follow in the order they were added, which is the order of their numbers.
    for (const std::string& b : bodies) text += b + "\r\n";
    return text;
}

namespace {

// Sets the values the sceneries vary and the ones they share; a field not named here keeps the
// default of TParticleTemplate. The rate is cut to a whole number.
TParticleTemplate Template(float rate, float lifeMin, float lifeMax, float direction, float spread,
                           float speedMin, float speedMax, float gravity, float size0, float size1,
                           float size2, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2) {
    TParticleTemplate t;
    t.BlendOp = 1284;
    t.EmissionRate = static_cast<std::int32_t>(rate);
    t.EmitterLifetime = 1.0e6f;
    t.LifeMin = lifeMin;
    t.LifeMax = lifeMax;
    t.Direction = direction;
    t.Spread = spread;
    t.SpeedMin = speedMin;
    t.SpeedMax = speedMax;
    // Equal limits give every particle of a template the same pull.
    t.GravityMin = t.GravityMax = gravity;
    t.SizeStart = size0;
    t.SizeMiddle = size1;
    t.SizeEnd = size2;
    t.ColorStart = c0;
    t.ColorMiddle = c1;
    t.ColorEnd = c2;
    t.MiddlePoint = 0.4f;
    t.LastFrame = -1;
    return t;
}

// One picture to be made. draw is called once for each pattern from 0 on, each time with an empty
// canvas of w by h, and may run on any thread of the pool, so it must only read what it shares
// with other jobs.
struct Job {
    std::string archive, key;
    int w, h, patterns;
    std::function<void(Canvas&, int)> draw;
};

// Writes the particle records and the theme texts on the calling thread while it gathers the jobs;
// the pool starts only when the list is complete, and then paints the pictures.
void ProduceLevelThemes(Context& context) {
    // Smoke and spray leave in this direction. The falling templates use angles near 0, the
    // opposite way, and sand at 1.3 drifts almost sideways.
    const float up = float(std::numbers::pi);
    // Times are in manager 7's units: one unit is 500 update steps. Sizes scale the 64-pixel particle cell.
    const std::pair<const char*, TParticleTemplate> templates[] = {
        {kSmoke, Template(300, 1.2f, 1.8f, up, 0.4f, 30, 50, 0, 0.25f, 0.55f, 0.9f, 0x90C8C8C8, 0x60B4B4B4,
                          0x00A0A0A0)},
        {"/levels/spray.pss", Template(500, 0.3f, 0.5f, up, 1.4f, 60, 120, 300, 0.08f, 0.12f, 0.05f,
                                       0xC0FFF0E0, 0x90FFE8D0, 0x00FFE0C0)},
        {"/levels/leaves.pss", Template(40, 2.0f, 3.0f, 0.3f, 0.8f, 200, 320, 0, 0.14f, 0.14f, 0.12f,
                                        0xFF2080D0, 0xFF2060B0, 0x00204080)},
        {"/levels/snow.pss", Template(160, 1.8f, 2.4f, 0.1f, 0.5f, 330, 450, 0, 0.09f, 0.1f, 0.09f,
                                      0xF0FFFFFF, 0xE0FFFFFF, 0x00FFFFFF)},
        {"/levels/sand.pss", Template(120, 1.5f, 2.2f, 1.3f, 0.4f, 260, 380, 0, 0.06f, 0.07f, 0.06f,
                                      0xA070B0D8, 0x8060A0C8, 0x005090B0)},
        {"/levels/ash.pss", Template(90, 2.0f, 3.0f, 0.2f, 0.9f, 120, 220, 0, 0.1f, 0.12f, 0.08f, 0xC0404850,
                                     0xA0303840, 0x00202830)},
    };
    // The names are the same strings that the themes write as ParticleSystemName, so a renamed
    // template must be renamed in kPlaces too.
    for (const auto& [name, tpl] : templates)
        context.AddRecord("Data/Graphic/Particles.dan", name, 2, EncodeParticleTemplate(tpl));

    std::vector<Job> jobs;
    for (int loc = 0; loc < 18; ++loc) {
        // Refers to the static table, so the jobs may keep the reference after this loop has
        // ended. The loop's own counters are gone by then, which is why the lambdas copy loc, v
        // and k.
        const Place& p = kPlaces[loc];
        context.WriteText("Data/LevelsThemes/" + LocTag(loc) + ".ini", LevelThemeText(loc));
        const std::string a = ArchiveOf(loc);
        jobs.push_back({a, ImageKey(loc, "background"), 1024, 768, 1,
                        [&p, loc](Canvas& c, int) { DrawBackground(c, p, loc); }});
        jobs.push_back(
            {a, ImageKey(loc, "cloud"), 200, 80, 3, [&p](Canvas& c, int i) { DrawCloud(c, i, p); }});
        jobs.push_back({a, ImageKey(loc, "mist"), 512, 96, 1, [&p](Canvas& c, int) { DrawMistBand(c, p); }});
        jobs.push_back(
            {a, ImageKey(loc, "tree"), 90, 140, 1, [&p](Canvas& c, int) { DrawTree(c, p.tree, p); }});
        // v is both the number in the key and the colour variant, so it counts from 1 in both.
        for (int v = 1; v <= 2; ++v)
            jobs.push_back({a, ImageKey(loc, "flyer_" + std::to_string(v)), 28, 28, 4,
                            [&p, v](Canvas& c, int i) { DrawFlyer(c, i, p.flyer, v); }});
        const int count = ThemeBuildingCount(loc);
        for (int k = 0; k < count; ++k) {
            const Lot lot = LotOf(loc, k, count);
            jobs.push_back({a, ImageKey(loc, "building_" + std::to_string(k + 1)), lot.w, lot.h, 1,
                            [&p, loc, k](Canvas& c, int) { DrawBuilding(c, p, loc, k); }});
            jobs.push_back({a, ImageKey(loc, "site_" + std::to_string(k + 1)), lot.w, 40, 1,
                            [](Canvas& c, int) { DrawSite(c); }});
        }
    }
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // next++ hands out each index once, so no two workers take the same job. A worker stops at
        // the first index past the end, and the list must not change while the pool runs.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            const Job& j = jobs[i];
            // The patterns are joined one after the other into a single block of pixels, in the
            // order of their numbers, which is the order of the animation.
            std::vector<std::uint8_t> all;
            for (int pattern = 0; pattern < j.patterns; ++pattern) {
                Canvas canvas(j.w, j.h);
                j.draw(canvas, pattern);
                const auto bgra = canvas.Bgra();
                all.insert(all.end(), bgra.begin(), bgra.end());
            }
            // Called from several threads at once and in an order that differs between runs, so
            // AddImage has to accept both.
            context.AddImage(j.archive, j.key, j.w, j.h, j.patterns, all);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, and the lower limit turns that
    // into one worker. Eight hardware threads give four workers, and more do not raise it.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
    // The workers use jobs, next and context by reference, so all of them must have finished
    // before this function returns.
    for (auto& t : pool) t.join();
}

} // namespace

KELVARO_DATAGEN_PRODUCER(ProduceLevelThemes);

} // namespace datagen
