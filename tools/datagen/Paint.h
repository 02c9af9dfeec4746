#pragma once
// The drawing kit of the data generator: a cairo canvas, the game's one palette, materials (parchment,
// wood, stone, metal, gold), soft shadows and glows, and captions in DejaVu through FreeType. Everything
// is seeded, so a picture is the same bytes on every run.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace datagen::paint {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

constexpr Color WithAlpha(Color c, double a) {
    return {c.r, c.g, c.b, a};
}
constexpr Color Mix(Color x, Color y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
constexpr Color Rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1};
}

// One art direction for the whole game: warm parchment, wood and stone, gold for what matters, dark
// brown ink for text.
namespace palette {
inline constexpr Color Parchment = Rgb(240, 222, 178);
inline constexpr Color ParchmentShade = Rgb(201, 163, 104);
inline constexpr Color Ivory = Rgb(250, 243, 222);
inline constexpr Color Ink = Rgb(62, 38, 20);
inline constexpr Color InkSoft = Rgb(112, 78, 46);
inline constexpr Color WoodLight = Rgb(170, 116, 64);
inline constexpr Color Wood = Rgb(122, 78, 40);
inline constexpr Color WoodDark = Rgb(70, 42, 20);
inline constexpr Color Stone = Rgb(158, 148, 132);
inline constexpr Color StoneDark = Rgb(96, 89, 80);
inline constexpr Color Metal = Rgb(150, 152, 156);
inline constexpr Color MetalDark = Rgb(74, 76, 82);
inline constexpr Color GoldLight = Rgb(255, 232, 150);
inline constexpr Color Gold = Rgb(226, 172, 62);
inline constexpr Color GoldDark = Rgb(138, 88, 22);
inline constexpr Color Jade = Rgb(46, 128, 96);
inline constexpr Color JadeDark = Rgb(20, 70, 52);
inline constexpr Color Crimson = Rgb(160, 34, 28);
inline constexpr Color Sky = Rgb(64, 116, 168);
inline constexpr Color Glow = Rgb(255, 214, 120);
inline constexpr Color Shadow = Rgb(28, 16, 6);
} // namespace palette

// An ARGB32 cairo surface with its context; transparent at the start.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return cr_; }
    cairo_surface_t* Surface() const { return surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Straight-alpha B,G,R,A rows as image records hold them; a fully transparent pixel is exactly 0.
    std::vector<std::uint8_t> Bgra() const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Straight-alpha B,G,R,A pixels of any ARGB32 surface (premultiplication undone).
std::vector<std::uint8_t> SurfaceBgra(cairo_surface_t* surface);

void SetSource(cairo_t* cr, Color c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A smooth vertical gradient over [y0, y1] through the given stops (evenly spaced).
void SetVerticalGradient(cairo_t* cr, double y0, double y1, const std::vector<Color>& stops);

// Deterministic value noise in [0, 1] and its fractal sum.
double Noise(double x, double y, std::uint32_t seed);
double Fractal(double x, double y, std::uint32_t seed, int octaves);

enum class Material { Parchment, Wood, Stone, Metal, Gold };
// Fills the current path with a material (the path is kept for a following stroke or bevel).
void FillMaterial(Canvas& canvas, Material material, std::uint32_t seed);
// A rim light on the upper left and a dark rim on the lower right of the current path (kept).
void Bevel(Canvas& canvas, double width, double strength);
// A soft shape of the current path, blurred by radius, in colour, moved by (dx, dy), drawn under what
// comes next (call it before filling the path). The path is kept.
void Shadow(Canvas& canvas, Color color, double radius, double dx, double dy);
// A halo of the current path (the path is kept).
void Glow(Canvas& canvas, Color color, double radius);

enum class Face { SerifBold, Serif, SansBold, Sans };
enum class Align { Left, Centre, Right };

struct TextStyle {
    Face face = Face::SerifBold;
    double size = 24;
    Color top = palette::Ink; // the fill runs from top to bottom
    Color bottom = palette::Ink;
    Color outline{0, 0, 0, 0};
    double outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    double shadowRadius = 2;
    double shadowOffset = 2;
};

// Sets the font of the context (a DejaVu face loaded once through FreeType, without hinting, so
// the outlines are the same on every run).
void SetFont(cairo_t* cr, Face face, double size);
double TextWidth(cairo_t* cr, const std::string& utf8, Face face, double size);
// A caption with its baseline at y; x is its left edge, centre or right edge.
void Caption(Canvas& canvas, const std::string& utf8, double x, double y, const TextStyle& style,
             Align align = Align::Centre);

} // namespace datagen::paint
