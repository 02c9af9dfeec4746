// The particle sheets: white shapes that the templates tint by their colours. Every sheet keeps its
// patterns at 64 x 64 so that a template's size means the same on each; frames 0 to 3 exist on every
// sheet, since owners swap the sheet of a system (the torches and the shop's flames).
#include "Pictures.h"

#include <algorithm>
#include <cmath>

namespace datagen {

using namespace paint;

namespace {

constexpr int kCell = 64;
constexpr double kPi = 3.14159265358979323846;

// A radial falloff of white from the centre: alpha 1 at `core`, 0 at `radius`.
void SoftDot(cairo_t* cr, double cx, double cy, double core, double radius, double peak = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, core, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, peak);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, peak * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A four-pointed star with thin rays and a bright core.
void Star(cairo_t* cr) {
    const double c = kCell / 2.0;
    SoftDot(cr, c, c, 0, 14, 0.8);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, c + std::cos(a) * 30, c + std::sin(a) * 30);
        cairo_line_to(cr, c + std::cos(a + 0.5) * 4, c + std::sin(a + 0.5) * 4);
        cairo_line_to(cr, c + std::cos(a - 0.5) * 4, c + std::sin(a - 0.5) * 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    SoftDot(cr, c, c, 0, 6, 1.0);
}

// A puff of smoke: a lumpy soft blob shaped by noise.
void Puff(Canvas& canvas, std::uint32_t seed) {
    cairo_surface_t* s = canvas.Surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const double dx = (x + 0.5 - kCell / 2.0) / (kCell / 2.0),
                         dy = (y + 0.5 - kCell / 2.0) / (kCell / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = Fractal(x / 14.0, y / 14.0, seed, 4);
            double a = std::clamp(1.0 - r * (1.1 + 0.5 * (1 - n)), 0.0, 1.0);
            a = a * a * (0.55 + 0.45 * n);
            const auto v = static_cast<unsigned char>(std::lround(a * 255)); // premultiplied white
            unsigned char* px = data + y * stride + x * 4;
            px[0] = px[1] = px[2] = px[3] = v;
        }
    cairo_surface_mark_dirty(s);
}

// A flame tongue for frame f of four: a teardrop that flickers and narrows.
void Flame(cairo_t* cr, int f) {
    const double c = kCell / 2.0;
    const double sway = std::sin(f * kPi / 2) * 3;
    const double height = 50 - f * 4;
    cairo_pattern_t* p = cairo_pattern_create_radial(c, 46, 2, c, 40, 30);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, c + sway, 58 - height);
    cairo_curve_to(cr, c + 14, 30, c + 16, 58, c, 60);
    cairo_curve_to(cr, c - 16, 58, c - 14, 30, c + sway, 58 - height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Frames 0..3 of the general sheet: glow, star, smoke, grain. Then 4 streak, 5 ring, 6 leaf, 7 flake.
void GeneralPattern(Canvas& canvas, int pattern) {
    cairo_t* cr = canvas.Cr();
    const double c = kCell / 2.0;
    switch (pattern) {
    case 0:
        SoftDot(cr, c, c, 0, 31);
        break;
    case 1:
        Star(cr);
        break;
    case 2:
        Puff(canvas, 71);
        break;
    case 3:
        SoftDot(cr, c, c, 3, 9);
        break;
    case 4: {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_scale(cr, 1, 0.18);
        SoftDot(cr, 0, 0, 0, 30);
        cairo_restore(cr);
        SoftDot(cr, c, c, 0, 6);
        break;
    }
    case 5: {
        cairo_set_line_width(cr, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_arc(cr, c, c, 24, 0, 2 * kPi);
        cairo_stroke(cr);
        break;
    }
    case 6: {
        cairo_new_path(cr);
        cairo_move_to(cr, 10, c);
        cairo_curve_to(cr, 24, 12, 44, 12, 56, c);
        cairo_curve_to(cr, 44, 52, 24, 52, 10, c);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.75, 0.75, 0.75, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, 12, c);
        cairo_line_to(cr, 52, c);
        cairo_stroke(cr);
        break;
    }
    default: {
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 3; ++i) {
            const double a = i * kPi / 3;
            cairo_move_to(cr, c - std::cos(a) * 22, c - std::sin(a) * 22);
            cairo_line_to(cr, c + std::cos(a) * 22, c + std::sin(a) * 22);
        }
        cairo_stroke(cr);
        SoftDot(cr, c, c, 0, 8);
        break;
    }
    }
}

} // namespace

KELVARO_DATAGEN_PICTURE(ParticleSheet, kParticlesArchive, "/particles.image", kCell, kCell, 8) {
    GeneralPattern(canvas, pattern);
}

// The help figure's fill: the glow, star, smoke and grain again, softer and smaller.
KELVARO_DATAGEN_PICTURE(ParticleSheet2, kParticlesArchive, "/particles2.image", kCell, kCell, 4) {
    if (pattern == 0) {
        SoftDot(canvas.Cr(), kCell / 2.0, kCell / 2.0, 0, 20);
    } else {
        GeneralPattern(canvas, pattern);
    }
}

// Torch flames (main menu) and brazier flames (bonus gallery): four tongues each.
KELVARO_DATAGEN_PICTURE(FireSheet1, kParticlesArchive, "/fire1.image", kCell, kCell, 4) {
    Flame(canvas.Cr(), pattern);
}
KELVARO_DATAGEN_PICTURE(FireSheet2, kParticlesArchive, "/fire2.image", kCell, kCell, 4) {
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, kCell / 2.0, kCell / 2.0);
    cairo_scale(cr, 0.8, 1.0);
    cairo_translate(cr, -kCell / 2.0, -kCell / 2.0);
    Flame(cr, (pattern + 2) % 4);
}

// The help figure's fill mask, beside the sheets so that it is loaded before the effect is prepared at
// start-up. Its points are the pixels that differ from opaque black, so the figure
// is drawn in white on an opaque black ground.
KELVARO_DATAGEN_PICTURE(HoteiMask, kParticlesArchive, "/mahjong/hotei_mask", 96, 128, 1) {
    cairo_t* cr = canvas.Cr();
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_arc(cr, 48, 30, 18, 0, 2 * kPi); // head
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 48, 44);
    cairo_curve_to(cr, 92, 52, 94, 122, 48, 124); // round body
    cairo_curve_to(cr, 2, 122, 4, 52, 48, 44);
    cairo_fill(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

} // namespace datagen
