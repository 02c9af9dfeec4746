// The message box's pictures: the parchment, its edges, the two wooden rollers (a strip of frames that
// turn as the paper unrolls) with their knobs and shadows, and the notice panel.
#include "Pictures.h"

#include <cmath>

namespace datagen {

using namespace paint;

namespace {

// Sizes are in pixels. The edge strips reuse the paper's height and the roller shadows reuse the
// roller's width, so a change here keeps the matching pieces equal in size.
constexpr int kPaperWidth = 720, kPaperHeight = 560;
constexpr int kEdgeWidth = 22;
constexpr int kRollerWidth = 200, kRollerHeight = 44;
// This is both the number of roller frames and the divisor of the grain phase, so a different
// count still spreads exactly one band step over the strip.
constexpr int kRollerFrames = 15;

// A warm parchment with fibres and blotches, darker towards the left and right edges.
void Parchment(Canvas& canvas, double w, double h, std::uint32_t seed) {
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, w, h);
    FillMaterial(canvas, Material::Parchment, seed);
    // FillMaterial keeps the path, so the rectangle has to be dropped here. Otherwise the border
    // stroke in MessagePaper would outline the whole sheet as well.
    cairo_new_path(cr);
}

// Lays a horizontal fade over a strip, strongest at the outer side. With left set and w = 22 the
// opacity is 0.95 at x = 0, about 0.475 at x = 11 and 0 at x = 22; without it the ramp is
// reversed.
void EdgeShade(cairo_t* cr, double w, double h, bool left) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    // Both ends have the same red, green and blue, so the gradient changes in opacity alone and
    // lets the parchment grain show through.
    const Color dark = WithAlpha(palette::ParchmentShade, 0.95),
                clear = WithAlpha(palette::ParchmentShade, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, left ? dark.r : clear.r, left ? dark.g : clear.g,
                                      left ? dark.b : clear.b, left ? dark.a : 0);
    cairo_pattern_add_color_stop_rgba(p, 1, left ? clear.r : dark.r, left ? clear.g : dark.g,
                                      left ? clear.b : dark.b, left ? 0 : dark.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the local one.
    cairo_pattern_destroy(p);
}

} // namespace

KELVARO_DATAGEN_PICTURE(MessagePaper, kInterfaceArchive, "/messages/msg_paper_loop", kPaperWidth,
                        kPaperHeight, 1) {
    Parchment(canvas, kPaperWidth, kPaperHeight, 0x5C01);
    cairo_t* cr = canvas.Cr();
    // A faint ruled border a little inside the sides.
    cairo_set_line_width(cr, 2);
    SetSource(cr, WithAlpha(palette::InkSoft, 0.35));
    // The lines stand at x = 14 and x = 706. At a width of 2 they cover 13 to 15 and 705 to 707,
    // which are whole pixels, so they stay crisp. Both go into one path for a single stroke.
    for (double x : {14.0, kPaperWidth - 14.0}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, kPaperHeight);
    }
    cairo_stroke(cr);
}

KELVARO_DATAGEN_PICTURE(MessagePaperLeft, kInterfaceArchive, "/messages/msg_paper_left", kEdgeWidth,
                        kPaperHeight, 1) {
    Parchment(canvas, kEdgeWidth, kPaperHeight, 0x5C02);
    // The shade is translucent and must come after the opaque parchment, which would otherwise
    // hide it.
    EdgeShade(canvas.Cr(), kEdgeWidth, kPaperHeight, true);
}

KELVARO_DATAGEN_PICTURE(MessagePaperRight, kInterfaceArchive, "/messages/msg_paper_right", kEdgeWidth,
                        kPaperHeight, 1) {
    Parchment(canvas, kEdgeWidth, kPaperHeight, 0x5C03);
    EdgeShade(canvas.Cr(), kEdgeWidth, kPaperHeight, false);
}

// The roller: a wooden cylinder whose grain bands move down by one step per frame.
KELVARO_DATAGEN_PICTURE(MessageRoller, kInterfaceArchive, "/messages/msg_scroll_central", kRollerWidth,
                        kRollerHeight, kRollerFrames) {
    cairo_t* cr = canvas.Cr();
    const double h = kRollerHeight, w = kRollerWidth;
    // The body covers y = 4 to 40 and leaves four transparent rows above and below it.
    cairo_rectangle(cr, 0, 4, w, h - 8);
    // The five stops fall at y = 4, 13, 22, 31 and 40. The brightest is on the middle line, and
    // the lower half is darker than the upper, which makes the flat rectangle look round.
    SetVerticalGradient(cr, 4, h - 4,
                        {palette::WoodDark, palette::WoodLight, Mix(palette::WoodLight, palette::Ivory, 0.25),
                         palette::Wood, palette::WoodDark});
    cairo_fill(cr);
    // Grain bands around the cylinder, seen foreshortened towards its top and bottom.
    const double phase = static_cast<double>(pattern) / kRollerFrames;
    for (int band = 0; band < 6; ++band) {
        // Each frame advances the angle by a fifteenth of the gap between bands, so a frame after
        // the last would bring each band's centre line to where its lower neighbour began.
        const double a = (band + phase) / 6.0 * M_PI; // 0..pi over the visible half
        // The cosine crowds the bands near the rims. In frame 0, band 0 has a = 0 and y = 6, while
        // band 3 has a = pi / 2 and y = 22. The 6 subtracted here keeps the centre lines within 6
        // to 38, inside the body.
        const double y = h / 2 - std::cos(a) * (h / 2 - 6);
        // Bands are widest and darkest where the surface faces the viewer: 3.2 pixels at the
        // middle, 1 pixel at the rims.
        const double thickness = 1.0 + 2.2 * std::sin(a);
        cairo_set_line_width(cr, thickness);
        SetSource(cr, WithAlpha(palette::WoodDark, 0.35 + 0.3 * std::sin(a)));
        cairo_move_to(cr, 0, y);
        // The wobble depends on x and the band but not on the frame, so a band keeps its shape
        // while it travels. The width is a multiple of the step of 10, so the line reaches the
        // right end.
        for (double x = 0; x <= w; x += 10) cairo_line_to(cr, x, y + std::sin(x * 0.09 + band) * 0.8);
        cairo_stroke(cr);
    }
    // Gold bands near both ends.
    for (double x : {6.0, w - 12.0}) {
        // The bands cover x = 6 to 12 and 188 to 194, six pixels from either end. They are drawn
        // after the grain so that it does not run across the metal.
        cairo_rectangle(cr, x, 4, 6, h - 8);
        SetVerticalGradient(cr, 4, h - 4, {palette::GoldDark, palette::GoldLight, palette::GoldDark});
        cairo_fill(cr);
    }
}

// The knobs at the roller's ends: a turned wooden finial with a gold cap.
#define KELVARO_ROLLER_KNOB(id, key, mirrored)                                                               \
    KELVARO_DATAGEN_PICTURE(id, kInterfaceArchive, key, 34, 56, 1) {                                         \
        cairo_t* cr = canvas.Cr();                                                                           \
        if (mirrored) {                                                                                      \
            cairo_translate(cr, 34, 0);                                                                      \
            cairo_scale(cr, -1, 1);                                                                          \
        }                                                                                                    \
        RoundedRect(cr, 14, 10, 20, 36, 4);                                                                  \
        SetVerticalGradient(cr, 10, 46, {palette::WoodDark, palette::WoodLight, palette::WoodDark});         \
        cairo_fill(cr);                                                                                      \
        cairo_arc(cr, 12, 28, 11, 0, 2 * M_PI);                                                              \
        Shadow(canvas, WithAlpha(palette::Shadow, 0.5), 3, 1, 2);                                            \
        SetVerticalGradient(cr, 17, 39, {palette::GoldLight, palette::Gold, palette::GoldDark});             \
        cairo_fill_preserve(cr);                                                                             \
        Bevel(canvas, 2, 0.8);                                                                               \
        cairo_new_path(cr);                                                                                  \
    }
// The mirrored knob maps x to 34 - x: the wooden part moves from 14..34 to 0..20 and so touches
// the opposite side of the picture, and the cap's centre moves from 12 to 22. Shadow and bevel
// follow the same transform, so the lighting is mirrored too.
KELVARO_ROLLER_KNOB(MessageRollerLeft, "/messages/msg_scroll_left", false)
KELVARO_ROLLER_KNOB(MessageRollerRight, "/messages/msg_scroll_right", true)

// The soft shadows the rollers cast on the paper.
#define KELVARO_ROLLER_SHADOW(id, key, below)                                                                \
    KELVARO_DATAGEN_PICTURE(id, kInterfaceArchive, key, kRollerWidth, 20, 1) {                               \
        cairo_t* cr = canvas.Cr();                                                                           \
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 20);                                       \
        cairo_pattern_add_color_stop_rgba(p, below ? 0 : 1, palette::Shadow.r, palette::Shadow.g,            \
                                          palette::Shadow.b, 0.45);                                          \
        cairo_pattern_add_color_stop_rgba(p, below ? 1 : 0, palette::Shadow.r, palette::Shadow.g,            \
                                          palette::Shadow.b, 0);                                             \
        cairo_set_source(cr, p);                                                                             \
        cairo_paint(cr);                                                                                     \
        cairo_pattern_destroy(p);                                                                            \
    }
KELVARO_ROLLER_SHADOW(MessageShadowTop, "/messages/msg_scroll_shadow_top", true)
KELVARO_ROLLER_SHADOW(MessageShadowBottom, "/messages/msg_scroll_shadow_bottom", false)

// The notice shown before a slow operation: a wooden board in a stone frame.
KELVARO_DATAGEN_PICTURE(NoticePanel, kInterfaceArchive, "/messages/msg_loadingpanel", 440, 130, 1) {
    cairo_t* cr = canvas.Cr();
    // The frame spans 10 to 430 by 10 to 120, which leaves a margin of 10 pixels for the shadow to
    // show in.
    RoundedRect(cr, 10, 10, 420, 110, 20);
    // Shadow, fill and bevel share one path because each of them keeps it. The shadow has to come
    // first, since it also paints beneath the shape and would darken the stone.
    Shadow(canvas, WithAlpha(palette::Shadow, 0.7), 8, 3, 5);
    FillMaterial(canvas, Material::Stone, 0x5C10);
    Bevel(canvas, 4, 1.0);
    // Without this the inner board would be added to the outer path, and the wood would cover the
    // stone frame.
    cairo_new_path(cr);
    // The board is inset by 14 pixels on each side of the frame, and that ring is the stone that
    // stays visible.
    RoundedRect(cr, 24, 24, 392, 82, 12);
    FillMaterial(canvas, Material::Wood, 0x5C11);
    // The path is still the board's outline. The stroke is centred on it, so 1.25 pixels lie on
    // the wood and 1.25 on the stone.
    cairo_set_line_width(cr, 2.5);
    SetSource(cr, palette::GoldDark);
    cairo_stroke(cr);
}

} // namespace datagen
