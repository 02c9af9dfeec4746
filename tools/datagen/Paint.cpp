/*
 * Draws shapes, textures and text on cairo image surfaces and converts the result to packed
 * straight-alpha pixels. Shapes are built as the context's current path, and the fill, bevel,
 * shadow and glow helpers work on that path and leave it in place, so they can be chained until
 * the caller clears it. Textures come from a seeded integer hash that feeds smooth noise, its
 * fractal sum and then a colour mix per material. Shadows and glows render the path into an alpha
 * mask, blur it and paint a colour through it. Captions turn text into a path and reuse the same
 * steps, with fonts that are loaded once and shared by all canvases.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <mutex>

namespace datagen::paint {

// Sizes below 1 become 1, so a surface is never requested with an empty or negative size. The
// initialisers depend on the member order in the class: the surface needs both sizes, and the
// context needs the surface.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {}

// The canvas owns both objects. Pointers obtained from Cr() and Surface() are borrowed and must
// not be used after this, unless the caller took its own cairo reference.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::vector<std::uint8_t> Canvas::Bgra() const {
    return SurfaceBgra(surface_);
}

std::vector<std::uint8_t> SurfaceBgra(cairo_surface_t* surface) {
    // Pending drawing has to reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Output rows are packed at w * 4 bytes, while source rows are stride bytes apart. The zero
    // fill supplies the value of the fully transparent pixels skipped below.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x]; // premultiplied 0xAARRGGBB in native order
            const unsigned a = p >> 24;
            // This also keeps the division by alpha below from dividing by zero.
            if (a == 0) continue;
            auto un = [a](unsigned c) {
                // Adding a / 2 rounds to nearest. With a = 128 and a stored value of 64, (16320 +
                // 64) / 128 gives 128. The cap covers a channel larger than its alpha.
                return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            };
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = un(p & 0xFF);
            o[1] = un((p >> 8) & 0xFF);
            o[2] = un((p >> 16) & 0xFF);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

void SetSource(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is limited to half the shorter side so that the arcs cannot overlap: a 40 x 10
    // box with radius 8 gets 5. Width and height must not be negative, because clamp needs ordered
    // bounds.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    // Starts a separate outline, so no line joins an earlier current point to the first arc.
    // Anything already in the path stays there.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetVerticalGradient(cairo_t* cr, double y0, double y1, const std::vector<Color>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Three stops land at 0, 0.5 and 1. A single stop is handled apart because the divisor
        // would be zero.
        const double t = stops.size() > 1 ? static_cast<double>(i) / (stops.size() - 1) : 0.0;
        cairo_pattern_add_color_stop_rgba(p, t, stops[i].r, stops[i].g, stops[i].b, stops[i].a);
    }
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

namespace {

// Mixes the cell coordinates and the seed with unsigned arithmetic, where overflow wraps by
// definition. Negative coordinates are therefore valid, and equal inputs give equal results.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double Lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Keeps 24 bits and divides by their largest value, so both 0 and 1 can occur.
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

double Smooth(double t) {
    // The slope is zero at t = 0 and t = 1, which hides creases at cell borders. For example, 0.25
    // becomes 0.15625.
    return t * t * (3 - 2 * t);
}

} // namespace

double Noise(double x, double y, std::uint32_t seed) {
    // Floor, unlike a plain cast, keeps the fraction in 0 to 1 for negative input: -0.3 lies in
    // cell -1 with fraction 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    // Blends along x on the upper and lower cell sides, then along y between them. Adjoining cells
    // share corner values, so the result is continuous.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Fractal(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave uses another seed, so the layers do not repeat one another's pattern.
        sum += amp * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    // Dividing by the summed weights keeps the range at 0 to 1 for any positive octave count;
    // three octaves sum to 0.875. With no octaves the result is 0.
    return norm > 0 ? sum / norm : 0;
}

namespace {

// Coordinates are relative to the filled area, whose size is w by h. Each material computes a
// weight t between a light and a dark colour. Unequal divisors for x and y stretch the noise,
// giving upright fibres in parchment and long horizontal streaks in wood.
Color MaterialAt(Material m, double x, double y, double w, double h, std::uint32_t seed) {
    using namespace palette;
    switch (m) {
    case Material::Parchment: {
        const double cloud = Fractal(x / 90, y / 90, seed, 4);
        const double fibre = Fractal(x / 3, y / 14, seed + 7, 2);
        // Older, darker paper towards the edges.
        const double ex = std::min(x, w - x) / std::max(1.0, w), ey = std::min(y, h - y) / std::max(1.0, h);
        // The darkening covers the outer ninth of each dimension. On a 720 x 560 fill that is 80
        // pixels at the sides and about 62 at the top and bottom.
        const double edge = std::clamp(1.0 - std::min(ex, ey) * 9, 0.0, 1.0);
        double t = 0.18 + 0.45 * cloud * cloud + 0.10 * (fibre - 0.5) + 0.45 * edge * edge;
        return Mix(Parchment, ParchmentShade, std::clamp(t, 0.0, 1.0));
    }
    case Material::Wood: {
        const double warp = Fractal(x / 160, y / 26, seed, 3) * 9;
        // The rings are horizontal stripes about 35 pixels apart. The warp shifts their phase by
        // up to 9 radians, which bends them.
        const double ring = 0.5 + 0.5 * std::sin(y / 5.5 + warp);
        const double fine = Fractal(x / 40, y / 1.6, seed + 3, 2);
        const double t = 0.25 + 0.45 * ring * ring + 0.3 * (fine - 0.5);
        return Mix(WoodLight, WoodDark, std::clamp(t, 0.0, 1.0));
    }
    case Material::Stone: {
        const double big = Fractal(x / 60, y / 60, seed, 4);
        const double grit = Noise(x / 1.5, y / 1.5, seed + 11);
        const double crack = std::abs(Fractal(x / 45, y / 45, seed + 5, 3) - 0.5);
        double t = 0.2 + 0.5 * big + 0.12 * (grit - 0.5);
        // Cracks follow the thin lines where the noise passes 0.5. The extra darkness is 0.35 on
        // the line and fades to 0 at a distance of 0.025, so it has no hard border.
        if (crack < 0.025) t += 0.35 * (1 - crack / 0.025);
        return Mix(Stone, StoneDark, std::clamp(t, 0.0, 1.0));
    }
    case Material::Metal: {
        const double band = 0.5 + 0.5 * std::cos((y / std::max(1.0, h)) * M_PI * 2.2 + 0.6);
        const double brush = Fractal(x / 30, y / 0.8, seed, 2);
        const double t = 0.15 + 0.6 * band + 0.2 * (brush - 0.5);
        return Mix(Mix(Metal, Ivory, 0.35), MetalDark, std::clamp(t, 0.0, 1.0));
    }
    case Material::Gold: {
        const double v = y / std::max(1.0, h);
        const double band = 0.5 + 0.5 * std::cos(v * M_PI * 2.0 + 0.9);
        const double grain = Fractal(x / 20, y / 20, seed, 2);
        const double t = std::clamp(0.1 + 0.75 * band + 0.15 * (grain - 0.5), 0.0, 1.0);
        // Two ramps meet at plain gold: t = 0.25 is halfway from light to gold, 0.75 is halfway
        // from gold to dark, and both ramps give gold at 0.5.
        return t < 0.5 ? Mix(GoldLight, Gold, t * 2) : Mix(Gold, GoldDark, (t - 0.5) * 2);
    }
    }
    return Parchment;
}

// Three box passes approximate a Gaussian; the A8 surface is blurred in place.
void BlurA8(cairo_surface_t* s, int radius) {
    if (radius < 1) return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    // A line is copied here before it is overwritten, because the window still needs the old
    // values. The longer side sets the size, so one buffer serves rows and columns.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)));
    // Three passes together reach three times r. A radius of 8 gives r = 4, a window of 9 pixels
    // and a reach of 12.
    const int r = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = d + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            for (int x = -r; x <= r; ++x) sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / (2 * r + 1));
                // Slides the window by adding the entering pixel and removing the leaving one, so
                // the cost does not grow with r. Border pixels are repeated: with r = 1, the row
                // 0, 0, 90, 0 becomes 0, 30, 30, 30.
                sum += line[std::min(x + r + 1, w - 1)] - line[std::max(x - r, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = d[static_cast<std::ptrdiff_t>(y) * stride + x];
            int sum = 0;
            for (int y = -r; y <= r; ++y) sum += line[std::clamp(y, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                d[static_cast<std::ptrdiff_t>(y) * stride + x] =
                    static_cast<unsigned char>(sum / (2 * r + 1));
                sum += line[std::min(y + r + 1, h - 1)] - line[std::max(y - r, 0)];
            }
        }
    }
    cairo_surface_mark_dirty(s);
}

// The current path of the canvas as a blurred alpha mask of the canvas size.
cairo_surface_t* BlurredPathMask(Canvas& canvas, double radius, double dx, double dy, double grow) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.Width(), canvas.Height());
    cairo_t* m = cairo_create(mask);
    cairo_path_t* path = cairo_copy_path(canvas.Cr());
    // The offset must be set before the path is appended, since cairo transforms the points as
    // they are added. Parts moved beyond the canvas size are cut off.
    cairo_translate(m, dx, dy);
    cairo_append_path(m, path);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill_preserve(m);
    if (grow > 0) {
        // Half of a stroke lies inside the shape, so the width is doubled to extend it outwards by
        // grow.
        cairo_set_line_width(m, grow * 2);
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(m);
    }
    cairo_path_destroy(path);
    cairo_destroy(m);
    // A radius that rounds to 0 leaves the mask sharp. The caller owns the returned surface.
    BlurA8(mask, static_cast<int>(std::lround(radius)));
    return mask;
}

} // namespace

void FillMaterial(Canvas& canvas, Material material, std::uint32_t seed) {
    cairo_t* cr = canvas.Cr();
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // The texture is limited to the part of the path's bounding box that lies on the canvas. The
    // box is in user coordinates and is compared with pixel sizes, so the context is expected to
    // be untransformed.
    const int ix = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy = std::max(0, static_cast<int>(std::floor(y0)));
    const int w = std::min(canvas.Width(), static_cast<int>(std::ceil(x1))) - ix;
    const int h = std::min(canvas.Height(), static_cast<int>(std::ceil(y1))) - iy;
    // An empty path, or one wholly outside the canvas, paints nothing.
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* tex = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const int stride = cairo_image_surface_get_stride(tex);
    unsigned char* data = cairo_image_surface_get_data(tex);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres and counts from the texture's own corner, so the same size
            // and seed give the same texture wherever the shape stands.
            const Color c = MaterialAt(material, x + 0.5, y + 0.5, w, h, seed);
            auto ch = [](double v) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            // The texture is opaque, so premultiplied and straight channel values are equal. The
            // path supplies the shape and its smooth edges.
            row[x] = 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
        }
    }
    cairo_surface_mark_dirty(tex);
    cairo_set_source_surface(cr, tex, ix, iy);
    cairo_fill_preserve(cr);
    cairo_surface_destroy(tex);
}

void Bevel(Canvas& canvas, double width, double strength) {
    cairo_t* cr = canvas.Cr();
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_save(cr);
    // The clip removes the outer half of the doubled stroke, leaving a rim of the requested width
    // inside the shape.
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, width * 2);
    // The gradient runs from corner to corner of the bounding box and is transparent in the
    // middle, so light passes into dark without a visible join.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.85, 0.55 * strength);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.05, 0, 0.6 * strength);
    cairo_set_source(cr, p);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(p);
    // Restores the clip, source and line width. The path is not part of cairo's saved state, so it
    // survives.
    cairo_restore(cr);
}

void Shadow(Canvas& canvas, Color color, double radius, double dx, double dy) {
    cairo_surface_t* mask = BlurredPathMask(canvas, radius, dx, dy, 0);
    cairo_t* cr = canvas.Cr();
    cairo_path_t* path = cairo_copy_path(cr);
    // The context keeps this colour as its source afterwards, so callers set their own before
    // filling.
    SetSource(cr, color);
    // The mask already contains the offset and is placed at the origin. Its alpha multiplies the
    // colour's alpha.
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    cairo_surface_destroy(mask);
}

void Glow(Canvas& canvas, Color color, double radius) {
    // Growing the shape by half the radius keeps the halo visible around it once the shape is
    // filled: a radius of 8 widens it by 4 pixels before the blur.
    cairo_surface_t* mask = BlurredPathMask(canvas, radius, 0, 0, radius * 0.5);
    cairo_t* cr = canvas.Cr();
    cairo_path_t* path = cairo_copy_path(cr);
    SetSource(cr, color);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    cairo_surface_destroy(mask);
}

namespace {

struct Fonts {
    FT_Library library = nullptr;
    // Indexed by the numeric value of Face; an entry stays null if its font could not be loaded.
    std::array<cairo_font_face_t*, 4> faces{};
};

const char* FontFile(Face face) {
    switch (face) {
    case Face::SerifBold:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Face::Serif:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    case Face::SansBold:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Face::Sans:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
    return "";
}

// The faces live for the whole run; cairo locks an FT face itself while it uses it.
Fonts& LoadedFonts() {
    static Fonts fonts;
    static std::once_flag once;
    // Canvases on several threads may ask for a font at once; the first call loads and the others
    // wait for it.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&fonts.library) != 0) {
            std::cerr << "kelvaro-datagen: FreeType does not start\n";
            return;
        }
        // The count must match the Face enumerators and the array size, so a new face needs a
        // change in all three and in FontFile.
        for (int i = 0; i < 4; ++i) {
            FT_Face ft = nullptr;
            if (FT_New_Face(fonts.library, FontFile(static_cast<Face>(i)), 0, &ft) != 0) {
                std::cerr << "kelvaro-datagen: missing font " << FontFile(static_cast<Face>(i)) << "\n";
                continue;
            }
            fonts.faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
        }
    });
    return fonts;
}

} // namespace

void SetFont(cairo_t* cr, Face face, double size) {
    cairo_font_face_t* f = LoadedFonts().faces[static_cast<int>(face)];
    // If the face is missing, cairo picks a bold sans font by name, whichever face was asked for,
    // so text is still drawn.
    if (f)
        cairo_set_font_face(cr, f);
    else
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    // Without hinting, outlines and advances are not snapped to the pixel grid, so measured widths
    // scale evenly with the size.
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

double TextWidth(cairo_t* cr, const std::string& utf8, Face face, double size) {
    cairo_save(cr);
    SetFont(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_restore(cr);
    // The advance includes the side bearings and trailing spaces, unlike the ink width, and is the
    // measure Caption aligns by.
    return e.x_advance;
}

void Caption(Canvas& canvas, const std::string& utf8, double x, double y, const TextStyle& style,
             Align align) {
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    SetFont(cr, style.face, style.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double left = x;
    // With x = 100 and an advance of 60, centred text starts at 70 and right-aligned text at 40.
    if (align == Align::Centre)
        left = x - e.x_advance / 2;
    else if (align == Align::Right)
        left = x - e.x_advance;
    // Drops any path the caller left, which would otherwise be shadowed and filled with the
    // letters.
    cairo_new_path(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, utf8.c_str());
    if (style.shadow.a > 0)
        Shadow(canvas, style.shadow, style.shadowRadius, style.shadowOffset, style.shadowOffset);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        // The stroke is doubled because the fill that follows covers its inner half, leaving
        // outlineWidth outside the letters.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetSource(cr, style.outline);
        cairo_stroke_preserve(cr);
    }
    // The bearing is measured from the baseline and is negative above it. With y = 100, a bearing
    // of -20 and a height of 25, the gradient runs from 80 to 105, the exact extent of the ink.
    SetVerticalGradient(cr, y + e.y_bearing, y + e.y_bearing + e.height, {style.top, style.bottom});
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace datagen::paint
