// The shell's own pictures: the one-pixel images, the drawn cursor, the window icon and the loading
// screen (its background and panel, the logo and the five progress dice).
#include "Pictures.h"

#include <cmath>

namespace datagen {

using namespace paint;

namespace {

void Fill(Canvas& canvas, Color c) {
    SetSource(canvas.Cr(), c);
    cairo_paint(canvas.Cr());
}

// The loading screen is drawn at scale 0.8: virtual coordinates become picture pixels times 1.25.
constexpr double kLoadingScale = 1.25;

// Where the game puts the five dice (top-left corners, virtual pixels) and their drawn size.
constexpr double kDiceX[5] = {265, 375, 485, 593, 695};
constexpr double kDiceY = 403;
constexpr int kDieSize = 96;

// The pips of a die face of n (1..5) in a unit square.
void DiePips(cairo_t* cr, int n, double x, double y, double size, Color colour) {
    static const double spots[5][5][2] = {
        {{0.5, 0.5}},
        {{0.28, 0.28}, {0.72, 0.72}},
        {{0.26, 0.26}, {0.5, 0.5}, {0.74, 0.74}},
        {{0.28, 0.28}, {0.72, 0.28}, {0.28, 0.72}, {0.72, 0.72}},
        {{0.26, 0.26}, {0.74, 0.26}, {0.5, 0.5}, {0.26, 0.74}, {0.74, 0.74}},
    };
    const double r = size * (n == 1 ? 0.13 : 0.09);
    for (int i = 0; i < n; ++i) {
        const double cx = x + spots[n - 1][i][0] * size, cy = y + spots[n - 1][i][1] * size;
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, std::min(1.0, colour.r + 0.3), std::min(1.0, colour.g + 0.2),
                                          std::min(1.0, colour.b + 0.2), 1);
        cairo_pattern_add_color_stop_rgba(p, 1, colour.r * 0.7, colour.g * 0.7, colour.b * 0.7, 1);
        cairo_set_source(cr, p);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// A small mahjong tile: ivory face, jade edge to the lower right.
void SmallTile(Canvas& canvas, double x, double y, double w, double h, std::uint32_t seed) {
    cairo_t* cr = canvas.Cr();
    const double edge = w * 0.12;
    RoundedRect(cr, x + edge, y + edge, w - edge, h - edge, w * 0.14);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.5), w * 0.06, w * 0.03, w * 0.04);
    SetVerticalGradient(cr, y, y + h, {palette::Jade, palette::JadeDark});
    cairo_fill(cr);
    RoundedRect(cr, x, y, w - edge, h - edge, w * 0.14);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.99, 0.95);
    cairo_pattern_add_color_stop_rgb(p, 1, palette::Parchment.r, palette::Parchment.g, palette::Parchment.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Bevel(canvas, w * 0.03, 0.8);
    cairo_new_path(cr);
    (void)seed;
}

} // namespace

KELVARO_DATAGEN_PICTURE(CursorPoint, kMainArchive, "/CursorPoint", 1, 1, 1) {
    Fill(canvas, {0, 0, 0, 1});
}

KELVARO_DATAGEN_PICTURE(BlackPixel, kMainArchive, "/BlackPixel", 1, 1, 1) {
    Fill(canvas, {0, 0, 0, 1});
}

// The drawn cursor: an ivory arrow with a dark outline whose tip is at (2, 1); the second pattern
// is the same arrow lit with a golden halo.
KELVARO_DATAGEN_PICTURE(CursorImage, kMainArchive, "/cursorimage", 40, 40, 2) {
    cairo_t* cr = canvas.Cr();
    auto arrow = [cr] {
        cairo_new_path(cr);
        cairo_move_to(cr, 2.5, 1.5);
        cairo_line_to(cr, 2.5, 29);
        cairo_line_to(cr, 9.5, 22.5);
        cairo_line_to(cr, 14.5, 34);
        cairo_line_to(cr, 19.5, 31.5);
        cairo_line_to(cr, 14.5, 20.5);
        cairo_line_to(cr, 23.5, 20);
        cairo_close_path(cr);
    };
    arrow();
    if (pattern == 1) Glow(canvas, WithAlpha(palette::Glow, 0.9), 5);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.55), 3, 2, 2);
    SetVerticalGradient(cr, 1, 34, {palette::Ivory, pattern == 1 ? palette::GoldLight : palette::Parchment});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetSource(cr, palette::Ink);
    cairo_stroke(cr);
}

// The window icon: a jade-edged tile with the game's initial.
KELVARO_DATAGEN_PICTURE(WindowIcon, kMainArchive, "/WindowIcon", 64, 64, 1) {
    SmallTile(canvas, 6, 2, 54, 60, 1);
    TextStyle style;
    style.size = 38;
    style.top = palette::Crimson;
    style.bottom = Mix(palette::Crimson, palette::Ink, 0.5);
    Caption(canvas, "K", 6 + 24, 2 + 40, style);
}

// The loading screen's background with its panel: dark wood, a stone frame and a slate plaque that
// carries the pale percentage text and five sockets for the dice.
KELVARO_DATAGEN_PICTURE(LoadingBackground, kLoadingArchive, "/Loading_Bg", 1280, 960, 1) {
    cairo_t* cr = canvas.Cr();
    const double s = kLoadingScale;
    cairo_rectangle(cr, 0, 0, 1280, 960);
    FillMaterial(canvas, Material::Wood, 0x10AD);
    cairo_new_path(cr);
    // A warm light in the middle, darker corners.
    cairo_pattern_t* v = cairo_pattern_create_radial(640, 430, 120, 640, 480, 820);
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 0.8, 0.45, 0.18);
    cairo_pattern_add_color_stop_rgba(v, 0.55, 0, 0, 0, 0.2);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.72);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);

    // The panel: a stone frame around a dark slate plaque.
    const double px = 180 * s, py = 285 * s, pw = 700 * s, ph = 300 * s;
    RoundedRect(cr, px, py, pw, ph, 26);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.8), 22, 8, 12);
    FillMaterial(canvas, Material::Stone, 0x570E);
    Bevel(canvas, 7, 1.0);
    cairo_new_path(cr);
    const double inset = 22;
    RoundedRect(cr, px + inset, py + inset, pw - 2 * inset, ph - 2 * inset, 16);
    SetVerticalGradient(cr, py, py + ph, {Rgb(52, 44, 40), Rgb(30, 25, 23)});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    SetSource(cr, WithAlpha(palette::GoldDark, 0.9));
    cairo_stroke(cr);
    RoundedRect(cr, px + inset + 8, py + inset + 8, pw - 2 * inset - 16, ph - 2 * inset - 16, 10);
    cairo_set_line_width(cr, 1.5);
    SetSource(cr, WithAlpha(palette::Gold, 0.55));
    cairo_stroke(cr);

    // A faint glow where the percentage stands.
    cairo_pattern_t* g = cairo_pattern_create_radial(522 * s, 352 * s, 10, 522 * s, 352 * s, 150);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.75, 0.9, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.75, 0.9, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // Recessed sockets under the dice.
    const double die = kDieSize * 0.8 * s;
    for (double dx : kDiceX) {
        const double x = dx * s, y = kDiceY * s;
        RoundedRect(cr, x - 7, y - 7, die + 14, die + 14, 16);
        SetVerticalGradient(cr, y - 7, y + die + 7, {Rgb(12, 10, 9), Rgb(44, 38, 34)});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        SetSource(cr, WithAlpha(palette::Gold, 0.45));
        cairo_stroke(cr);
    }
    // Gold studs in the frame's corners.
    for (int i = 0; i < 4; ++i) {
        const double x = px + (i % 2 ? pw - 11 : 11), y = py + (i / 2 ? ph - 11 : 11);
        cairo_arc(cr, x, y, 6.5, 0, 2 * M_PI);
        SetVerticalGradient(cr, y - 6, y + 6, {palette::GoldLight, palette::GoldDark});
        cairo_fill(cr);
    }
}

// The game's logo: the name in gold on a wooden bar with two tiles.
KELVARO_DATAGEN_PICTURE(GameLogo, kLoadingArchive, "/gamelogotip", 560, 240, 1) {
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 40, 70, 480, 120, 30);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.8), 12, 5, 8);
    FillMaterial(canvas, Material::Wood, 0x1060);
    SetSource(cr, WithAlpha(palette::WoodDark, 0.55)); // darker than the wood it is shown on
    cairo_fill_preserve(cr);
    Bevel(canvas, 5, 1.0);
    cairo_set_line_width(cr, 5);
    SetVerticalGradient(cr, 70, 190, {palette::GoldLight, palette::GoldDark});
    cairo_stroke(cr);
    SmallTile(canvas, 14, 36, 70, 86, 2);
    SmallTile(canvas, 476, 36, 70, 86, 3);
    DiePips(cr, 1, 14, 36, 60, palette::Crimson);
    DiePips(cr, 3, 476, 36, 60, palette::Jade);
    TextStyle title;
    title.size = 92;
    title.top = palette::GoldLight;
    title.bottom = palette::GoldDark;
    title.outline = palette::Ink;
    title.outlineWidth = 3.5;
    title.shadow = WithAlpha(palette::Shadow, 0.8);
    title.shadowRadius = 6;
    title.shadowOffset = 4;
    Caption(canvas, "Kelvaro", 280, 162, title);
}

// The five progress dice, lit one after the other by the loading frame.
#define KELVARO_PROGRESS_DIE(n)                                                                              \
    KELVARO_DATAGEN_PICTURE(ProgressDie##n, kLoadingArchive, "/progress_0" #n, kDieSize, kDieSize, 1) {      \
        SmallTile(canvas, 2, 2, kDieSize - 4, kDieSize - 4, n);                                              \
        DiePips(canvas.Cr(), n, 8, 8, kDieSize - 30, n % 2 ? palette::Crimson : palette::Jade);              \
    }
KELVARO_PROGRESS_DIE(1)
KELVARO_PROGRESS_DIE(2)
KELVARO_PROGRESS_DIE(3)
KELVARO_PROGRESS_DIE(4)
KELVARO_PROGRESS_DIE(5)

} // namespace datagen
