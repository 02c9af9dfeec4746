// The five bitmap fonts: glyphs rasterised with FreeType from Debian's font packages into one atlas
// image each, with the XML descriptor that gives every glyph's rectangle and spacing. Glyphs are white
// (or light shades) so that the game's colour gradient tints them; outlines are dark and stay dark.
#include "Archives.h"
#include "Generator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace datagen {

namespace {

// One font to build. The key must end in ".font_u", because BuildFont cuts its last seven
// characters to name the descriptor.
struct FontSpec {
    const char* key;                // the image name; the descriptor is the key without ".font_u" plus ".xml"
    std::vector<const char*> files; // the first that exists is used
    int pixelSize;
    int outline;     // dark rim in pixels, 0 for none
    bool bevel;      // lighter top, darker bottom
    bool digitsOnly; // the numbers font holds digits and a few signs
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<FontSpec>& Specs() {
    static const std::vector<FontSpec> specs = {
        {"/sp_24_main_01.font_u",
         {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
         24,
         0,
         false,
         false},
        {"/sp_20_simple_01.font_u",
         {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         20,
         0,
         false,
         false},
        {"/sp_24_toon_01.font_u",
         {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
         26,
         2,
         false,
         false},
        {"/sp_20_bevel_01.font_u",
         {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
         21,
         1,
         true,
         false},
        {"/Numbers1.font_u", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}, 26, 2, false, true},
    };
    return specs;
}

// The codes are Unicode code points, which is also what RenderGlyph looks up in the face. The full
// set starts at 33 and skips 127 to 160, leaving out the space, the control codes and the no-break
// space.
std::vector<unsigned> CharacterSet(bool digitsOnly) {
    std::vector<unsigned> codes;
    if (digitsOnly) {
        for (unsigned c : std::string("0123456789:/%+-x.,")) codes.push_back(c);
        return codes;
    }
    for (unsigned c = 33; c < 127; ++c) codes.push_back(c);
    for (unsigned c = 161; c < 256; ++c) codes.push_back(c);
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
        codes.push_back(c);
    return codes;
}

// A rendered glyph and its place. A width of 0 means that there is nothing to draw, and BuildFont
// drops such a glyph. The top is measured from the top of the text line, leading and trailing are
// the spacing before and after the cell, and x and y stay 0 until the atlas is packed.
struct Glyph {
    unsigned code = 0;
    int top = 0, width = 0, height = 0, leading = 0, trailing = 0;
    int x = 0, y = 0;
    std::vector<std::uint8_t> bgra;
};

// One glyph: coverage turned into white fill over a dark rim grown by `outline` pixels.
Glyph RenderGlyph(FT_Face face, unsigned code, const FontSpec& spec, int ascender, int lineHeight) {
    Glyph g;
    g.code = code;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 means that the face lacks the character. It is left out rather than drawn as the
    // font's placeholder box.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // FreeType gives the advance in 64ths of a pixel.
    const int advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
    // Room for the rim on each side plus one clear pixel, so the rim never touches the edge of the
    // cell.
    const int pad = spec.outline + 1;
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    if (bw == 0 || bh == 0) return g;
    g.width = bw + 2 * pad;
    g.height = bh + 2 * pad;
    g.top = ascender - face->glyph->bitmap_top - pad;
    g.leading = face->glyph->bitmap_left - pad;
    // Leading, width and trailing add up to the advance, so the padding does not spread the text.
    // With outline 2, a bitmap 12 wide, left bearing 1 and advance 14, the width is 18 and leading
    // and trailing are both -2. Negative values are normal here.
    g.trailing = advance - g.leading - g.width;
    std::vector<double> cover(static_cast<std::size_t>(g.width) * g.height, 0.0);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            cover[static_cast<std::size_t>((y + pad) * g.width + x + pad)] =
                bm.buffer[y * bm.pitch + x] / 255.0;
    std::vector<double> rim(cover.size(), 0.0);
    const int r = spec.outline;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            double m = 0;
            for (int dy = -r - 1; dy <= r + 1; ++dy)
                for (int dx = -r - 1; dx <= r + 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= g.width || sy >= g.height) continue;
                    // A disc of radius r with a soft last pixel.
                    const double d = std::sqrt(double(dx * dx + dy * dy));
                    const double w = std::clamp(r + 0.5 - d, 0.0, 1.0);
                    // The strongest neighbour wins instead of a sum, so the rim stays within 0 to
                    // 1. For radius 2 the weight is 1 up to distance 1.5, 0.5 at distance 2 and 0
                    // at distance 3.
                    m = std::max(m, cover[static_cast<std::size_t>(sy * g.width + sx)] * w);
                }
            rim[static_cast<std::size_t>(y * g.width + x)] = r > 0 ? m : 0;
        }
    g.bgra.assign(cover.size() * 4, 0);
    for (int y = 0; y < g.height; ++y) {
        // The bevel: the fill runs from white at the line's top to a soft grey at its bottom.
        const double lineT = std::clamp((g.top + y) / double(lineHeight), 0.0, 1.0);
        const double fill = spec.bevel ? 1.0 - 0.35 * lineT : 1.0;
        for (int x = 0; x < g.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * g.width + x);
            const double c = cover[i];
            const double a = std::max(c, rim[i]);
            if (a <= 0) continue;
            const double shade = 0.12; // the rim's darkness
            // Mixes fill and rim by their share of the pixel, then divides by alpha because the
            // stored colour is not premultiplied. Without a bevel, coverage 0.5 under a full rim
            // gives 0.5 + 0.5 * 0.12 = 0.56, stored as 143. Without a rim the same pixel stays
            // white at alpha 128.
            const double v = (c * fill + (a - c) * shade) / a;
            const auto level = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            std::uint8_t* p = &g.bgra[i * 4];
            p[0] = p[1] = p[2] = level;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
            // A very faint alpha can round to 0; its colour is cleared so that fully transparent
            // pixels are all zero.
            if (p[3] == 0) p[0] = p[1] = p[2] = 0;
        }
    }
    return g;
}

// Renders the glyphs, places them, then writes the atlas and its descriptor from the same list, so
// the rectangles match the pixels. A font whose file is absent or cannot be opened is reported and
// skipped, and the others are still built.
void BuildFont(Context& context, const FontSpec& spec, FT_Library library) {
    const char* file = nullptr;
    for (const char* f : spec.files)
        if (std::filesystem::exists(f)) {
            file = f;
            break;
        }
    FT_Face face = nullptr;
    if (!file || FT_New_Face(library, file, 0, &face) != 0) {
        std::cerr << "kelvaro-datagen: no font file for " << spec.key << "\n";
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixelSize));
    const int ascender = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
    // FreeType's descender is negative below the baseline, so it is negated to add to the line
    // height.
    const int descender = static_cast<int>(std::lround(-face->size->metrics.descender / 64.0));
    const int lineHeight = ascender + descender;

    std::vector<Glyph> glyphs;
    for (unsigned code : CharacterSet(spec.digitsOnly)) {
        Glyph g = RenderGlyph(face, code, spec, ascender, lineHeight);
        if (g.width > 0) glyphs.push_back(std::move(g));
    }
    // The face can go now, since each glyph holds its own copy of its pixels.
    FT_Done_Face(face);

    // Shelf packing into a 512-pixel wide atlas, one pixel apart.
    const int atlasWidth = 512;
    int x = 1, y = 1, shelf = 0;
    for (Glyph& g : glyphs) {
        // Starts a new shelf when the glyph and its gap would pass the edge. At x 494 a glyph 17
        // wide still fits exactly, at 495 it wraps. The new shelf lies below the tallest glyph of
        // the last one.
        if (x + g.width + 1 > atlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    int atlasHeight = y + shelf + 1;
    // Rounded up to a multiple of 4: 133 becomes 136, and 136 stays.
    atlasHeight = (atlasHeight + 3) / 4 * 4;
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(atlasWidth) * atlasHeight * 4, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // The width here is that of the atlas, but the height is that of a text line.
    xml << "<font width=\"" << atlasWidth << "\" height=\"" << lineHeight << "\">\n";
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row)
            std::copy_n(&g.bgra[static_cast<std::size_t>(row * g.width) * 4], g.width * 4,
                        &atlas[(static_cast<std::size_t>(g.y + row) * atlasWidth + g.x) * 4]);
        xml << "  <item ";
        if (g.code < 256) xml << "ascii=\"" << g.code << "\" ";
        xml << "ucode=\"" << g.code << "\" top=\"" << g.top << "\" x=\"" << g.x << "\" y=\"" << g.y
            << "\" width=\"" << g.width << "\" height=\"" << g.height << "\" leading=\"" << g.leading
            << "\" trailing=\"" << g.trailing << "\"/>\n";
    }
    xml << "</font>\n";
    const std::string key = spec.key;
    context.AddImage(kMainArchive, key, atlasWidth, atlasHeight, 1, atlas);
    const std::string text = xml.str();
    // Replaces the seven characters of ".font_u", so "/sp_24_main_01.font_u" gets the descriptor
    // "/sp_24_main_01.xml".
    context.AddRecord(kMainArchive, key.substr(0, key.size() - 7) + ".xml", 2,
                      std::vector<std::uint8_t>(text.begin(), text.end()));
}

// One FreeType library serves all the fonts. It is closed last, after BuildFont has released each
// face it opened.
void MakeFonts(Context& context) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "kelvaro-datagen: FreeType does not start\n";
        return;
    }
    for (const FontSpec& spec : Specs()) BuildFont(context, spec, library);
    FT_Done_FreeType(library);
}

} // namespace
KELVARO_DATAGEN_PRODUCER(MakeFonts);

} // namespace datagen
