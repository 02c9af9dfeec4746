// The three-slice push button: a gold-rimmed parchment plate. The plate is drawn once at a short width
// and cut: the round ends become the two border patterns, one column of the straight part is repeated
// into the middle image, so that any width joins without a seam. Grey, highlight and shadow variants.
#include "Archives.h"
#include "Generator.h"
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace datagen {

namespace {

using namespace paint;

constexpr int kHeight = 56;
constexpr int kEnd = 42; // border pattern width; each end overlaps the middle by half of it
constexpr int kPlate = 2 * kEnd + 100;
constexpr int kMiddleWidth = 512; // wider than any button caption's Width

enum class Look { Normal, Light };

std::vector<std::uint8_t> DrawPlate(Look look) {
    Canvas canvas(kPlate, kHeight);
    cairo_t* cr = canvas.Cr();
    RoundedRect(cr, 1, 4, kPlate - 2, 48, 20);
    if (look == Look::Normal) {
        SetVerticalGradient(cr, 4, 52, {palette::GoldLight, palette::Gold, palette::GoldDark});
        cairo_fill_preserve(cr);
        SetSource(cr, WithAlpha(palette::WoodDark, 0.9));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        RoundedRect(cr, 6, 9, kPlate - 12, 38, 15);
        SetVerticalGradient(cr, 9, 47, {palette::Ivory, palette::Parchment, palette::ParchmentShade});
        cairo_fill_preserve(cr);
        SetSource(cr, WithAlpha(palette::GoldDark, 0.8));
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // A soft shine across the upper half.
        RoundedRect(cr, 10, 11, kPlate - 20, 12, 6);
        SetSource(cr, WithAlpha(palette::Ivory, 0.35));
        cairo_fill(cr);
    } else {
        SetVerticalGradient(cr, 4, 52,
                            {WithAlpha(palette::Glow, 0.75), WithAlpha(palette::GoldLight, 0.45),
                             WithAlpha(palette::Glow, 0.65)});
        cairo_fill(cr);
        RoundedRect(cr, 6, 9, kPlate - 12, 38, 15);
        SetSource(cr, WithAlpha(palette::Ivory, 0.30));
        cairo_fill(cr);
    }
    return canvas.Bgra();
}

std::vector<std::uint8_t> Grey(std::vector<std::uint8_t> bgra) {
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        const double l = 0.114 * bgra[i] + 0.587 * bgra[i + 1] + 0.299 * bgra[i + 2];
        const auto v = static_cast<std::uint8_t>(std::lround(l * 0.9 + 12));
        if (bgra[i + 3] != 0) bgra[i] = bgra[i + 1] = bgra[i + 2] = v;
    }
    return bgra;
}

// The two ends (pattern 0 left, 1 right) and the middle cut from a plate.
// The grey set is named with "_gs" after the part ("_middle_gs"). A translucent overlay keeps only the
// round part of its ends, so that where an end lies over the middle the light is not doubled.
void AddSlices(Context& context, const std::string& base, const std::string& suffix,
               const std::vector<std::uint8_t>& plate, bool translucent = false) {
    std::vector<std::uint8_t> ends(static_cast<std::size_t>(kEnd) * kHeight * 4 * 2);
    std::vector<std::uint8_t> middle(static_cast<std::size_t>(kMiddleWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = &plate[static_cast<std::size_t>(y) * kPlate * 4];
        std::copy_n(row, kEnd * 4, &ends[static_cast<std::size_t>(y) * kEnd * 4]);
        std::copy_n(row + (kPlate - kEnd) * 4, kEnd * 4,
                    &ends[(static_cast<std::size_t>(kHeight) + y) * kEnd * 4]);
        const std::uint8_t* column = row + (kPlate / 2) * 4;
        for (int x = 0; x < kMiddleWidth; ++x)
            std::copy_n(column, 4, &middle[(static_cast<std::size_t>(y) * kMiddleWidth + x) * 4]);
    }
    if (translucent)
        for (int p = 0; p < 2; ++p)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kEnd / 2; ++x) {
                    const int column = p == 0 ? kEnd / 2 + x : x;
                    std::fill_n(&ends[((static_cast<std::size_t>(p) * kHeight + y) * kEnd + column) * 4], 4,
                                0);
                }
    context.AddImage(kMainArchive, base + "_middle" + suffix, kMiddleWidth, kHeight, 1, middle);
    context.AddImage(kMainArchive, base + "_border" + suffix, kEnd, kHeight, 2, ends);
}

std::vector<std::uint8_t> DrawShadow() {
    const int w = kMiddleWidth, h = 40;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const double t = y / double(h - 1);
        const double fy = t < 0.3 ? 1.0 : std::pow(1.0 - (t - 0.3) / 0.7, 2.0);
        for (int x = 0; x < w; ++x) {
            const double e = std::min(x, w - 1 - x) / 40.0;
            const double fx = std::clamp(e, 0.0, 1.0);
            const double a = 0.55 * fy * fx * fx * (3 - 2 * fx);
            const auto alpha = static_cast<std::uint8_t>(std::lround(a * 255));
            if (alpha == 0) continue;
            std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = 6;
            p[1] = 16;
            p[2] = 28;
            p[3] = alpha;
        }
    }
    return bgra;
}

void MakeButtons(Context& context) {
    const std::string base = "/buttons/button2ws/button_2_ws";
    const auto plate = DrawPlate(Look::Normal);
    AddSlices(context, base, "", plate);
    AddSlices(context, base, "_gs", Grey(plate));
    AddSlices(context, base + "_light", "", DrawPlate(Look::Light), true);
    const auto shadow = DrawShadow();
    context.AddImage(kMainArchive, base + "_shadow", kMiddleWidth, 40, 1, shadow);
}

} // namespace
KELVARO_DATAGEN_PRODUCER(MakeButtons);

} // namespace datagen
