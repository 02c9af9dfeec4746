/*
 * Renders the mahjong tile pictures: a strip of frames for each of six face sets, the shadow under
 * a tile and two emitter masks. A set's producer finds the tileset folder and calls
 * RenderTileStrip, which parses the ".desktop" file, loads the SVG and draws the blank tile body
 * once. Each frame is a copy of that body with a face, the gold face, the back or a bonus
 * medallion painted on top. The finished strip goes to the objects archive; a failed one comes
 * back empty and the producer throws.
 */
#include "Tiles.h"

#include "Archives.h"
#include "Generator.h"
#include "Paint.h"
#include "Pictures.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace datagen {

using namespace paint;

// Keys must match exactly, so a blank before the equals sign makes a line be ignored. A key that
// is missing or has an unusable number leaves its member at the TilesetMetrics default.
TilesetMetrics ParseTilesetDesktop(const std::string& text) {
    TilesetMetrics m;
    std::istringstream lines(text);
    bool inGroup = false;
    for (std::string line; std::getline(lines, line);) {
        // std::getline leaves the carriage return of a CRLF file in place, and with it the group
        // name below would not compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inGroup = line == "[KMahjonggTileset]";
            continue;
        }
        const auto eq = line.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "FileName") {
            m.fileName = value;
            continue;
        }
        double* target = key == "TileWidth"        ? &m.tileWidth
                         : key == "TileHeight"     ? &m.tileHeight
                         : key == "TileFaceWidth"  ? &m.faceWidth
                         : key == "TileFaceHeight" ? &m.faceHeight
                         : key == "LevelOffsetX"   ? &m.levelOffsetX
                         : key == "LevelOffsetY"   ? &m.levelOffsetY
                                                   : nullptr;
        if (!target) continue; // "LevelOffset" alone is no key of the format
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // If end is still at the start, no number was read. Trailing text is accepted, so 84px
        // gives 84, while 0, negative values and 10000 or more leave the member as it was.
        if (end != value.c_str() && v > 0 && v < 10000) *target = v;
    }
    return m;
}

const char* TilesetName(int set) {
    // Sets count from 1, and other numbers fall back to the first name. If kTileSets grows past
    // the six names, the added entries are null pointers, so a new set needs its name here.
    static const char* names[kTileSets] = {"default", "classic", "traditional", "egypt", "jade", "alphabet"};
    return set >= 1 && set <= kTileSets ? names[set - 1] : names[0];
}

// Kinds 32..35 and 36..39 match within their group: flowers and seasons.
std::string FaceElement(int kind) {
    // Each range is renumbered from 1: kind 14 gives BAMBOO_5 and kind 42 gives DRAGON_3. The
    // results are looked up as element ids in the SVG. Kinds outside 1..42 give an empty string.
    if (kind >= 1 && kind <= 9) return "CHARACTER_" + std::to_string(kind);
    if (kind >= 10 && kind <= 18) return "BAMBOO_" + std::to_string(kind - 9);
    if (kind >= 19 && kind <= 27) return "ROD_" + std::to_string(kind - 18);
    if (kind >= 28 && kind <= 31) return "WIND_" + std::to_string(kind - 27);
    if (kind >= 32 && kind <= 35) return "FLOWER_" + std::to_string(kind - 31);
    if (kind >= 36 && kind <= 39) return "SEASON_" + std::to_string(kind - 35);
    if (kind >= 40 && kind <= 42) return "DRAGON_" + std::to_string(kind - 39);
    return {};
}

// The first folder that holds "default.desktop" wins; the files of the other sets are not looked
// for here. An empty path means not found, and the caller has to test for it.
std::filesystem::path TilesetFolder() {
    for (const char* dir : {"/usr/share/kmahjongglib/tilesets", "/usr/share/kde4/apps/kmahjongglib/tilesets"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "default.desktop")) return dir;
    return {};
}

namespace {

// Owns one reference to the handle and releases it in the destructor. Pass it by reference, since
// a copy would release the same reference twice. The viewport is kept beside the handle because an
// element must be measured and rendered with the same one.
struct Svg {
    RsvgHandle* handle = nullptr;
    RsvgRectangle viewport{0, 0, 0, 0};
    ~Svg() {
        if (handle) g_object_unref(handle);
    }
};

bool LoadSvg(const std::filesystem::path& file, Svg& svg) {
    // GLib requires the error pointer to be null before the call. When it is set, it belongs to
    // this function and has to be freed.
    GError* error = nullptr;
    svg.handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!svg.handle) {
        std::cerr << "kelvaro-datagen: cannot read " << file << ": " << (error ? error->message : "?")
                  << "\n";
        if (error) g_error_free(error);
        return false;
    }
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(svg.handle, &w, &h)) {
        // No absolute size: the view box is the document's extent.
        gboolean hasWidth, hasHeight, hasViewBox;
        RsvgLength lw, lh;
        RsvgRectangle box{0, 0, 0, 0};
        rsvg_handle_get_intrinsic_dimensions(svg.handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &box);
        w = box.width;
        h = box.height;
    }
    svg.viewport = {0, 0, w, h};
    return true;
}

// Renders element id so that its logical rectangle (its geometry without strokes and filters) fills
// the target rectangle of the context.
bool RenderElement(const Svg& svg, cairo_t* cr, const std::string& id, double x, double y, double w,
                   double h) {
    const std::string ref = "#" + id;
    RsvgRectangle ink, logical;
    // The size test also protects the scaling below, which divides by the logical width and
    // height.
    if (!rsvg_handle_get_geometry_for_layer(svg.handle, ref.c_str(), &svg.viewport, &ink, &logical,
                                            nullptr) ||
        logical.width <= 0 || logical.height <= 0) {
        std::cerr << "kelvaro-datagen: no element " << id << "\n";
        return false;
    }
    // Cairo applies the last transform first: the element's corner moves to the origin, then it is
    // scaled, then it moves to the target. An element of 60 by 80 at (100, 50) drawn into 30 by 40
    // at (10, 0) is scaled by 0.5, and its far corner (160, 130) lands on (40, 40).
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / logical.width, h / logical.height);
    cairo_translate(cr, -logical.x, -logical.y);
    const bool ok = rsvg_handle_render_layer(svg.handle, cr, ref.c_str(), &svg.viewport, nullptr);
    cairo_restore(cr);
    if (!ok) std::cerr << "kelvaro-datagen: cannot render " << id << "\n";
    return ok;
}

// The face box of a pattern.
void FacePath(cairo_t* cr, double inset, double radius) {
    // The face starts at y 0 of the pattern, so the inset alone is the top. An inset of 5 makes
    // the box 10 narrower and 10 lower.
    RoundedRect(cr, kTileFaceX + inset, inset, kTileFaceW - 2 * inset, kTileFaceH - 2 * inset, radius);
}

// Paints over the body already on the canvas: first the gold plate, then the coin from the outside
// in.
void GoldFace(Canvas& canvas) {
    cairo_t* cr = canvas.Cr();
    FacePath(cr, 5, 9);
    FillMaterial(canvas, Material::Gold, 0x601D);
    Bevel(canvas, 3, 1.0);
    cairo_set_line_width(cr, 1.5);
    SetSource(cr, palette::GoldDark);
    cairo_stroke(cr);
    // A round coin with a square hole.
    const double cx = kTileFaceX + kTileFaceW / 2, cy = kTileFaceH / 2, r = 29;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Shadow(canvas, WithAlpha(palette::GoldDark, 0.8), 4, 2, 3);
    SetVerticalGradient(cr, cy - r, cy + r, {palette::GoldLight, palette::Gold, palette::GoldDark});
    // The preserving fill keeps the circle as the current path, so the stroke below outlines the
    // same shape. A plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetSource(cr, palette::GoldDark);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r - 6, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.2);
    SetSource(cr, WithAlpha(palette::GoldDark, 0.8));
    cairo_stroke(cr);
    // The hole's half diagonal is about 11.3, so it stays well inside the ring of radius 23.
    cairo_rectangle(cr, cx - 8, cy - 8, 16, 16);
    SetSource(cr, palette::Ivory);
    cairo_fill_preserve(cr);
    SetSource(cr, palette::GoldDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void BackFace(Canvas& canvas) {
    cairo_t* cr = canvas.Cr();
    FacePath(cr, 1, 8);
    SetVerticalGradient(cr, 0, kTileFaceH, {Mix(palette::Jade, palette::Ivory, 0.15), palette::JadeDark});
    cairo_fill(cr);
    FacePath(cr, 7, 5);
    cairo_set_line_width(cr, 1.6);
    SetSource(cr, WithAlpha(palette::GoldLight, 0.75));
    cairo_stroke(cr);
    const double cx = kTileFaceX + kTileFaceW / 2, cy = kTileFaceH / 2;
    for (int i = 0; i < 4; ++i) {
        // The rings sit on the diagonals, about 9.9 across and 9.9 down or up from the centre.
        // Radius 9 plus half the line width of 1.8 is 9.9 as well, so neighbouring rings just
        // touch.
        const double a = i * M_PI / 2 + M_PI / 4;
        cairo_arc(cr, cx + std::cos(a) * 14, cy + std::sin(a) * 14, 9, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1.8);
        SetSource(cr, WithAlpha(palette::GoldLight, 0.7));
        cairo_stroke(cr);
    }
}

// The emblem of bonus 1..8 in white on its medallion, centred on (cx, cy), about 40 pixels wide.
void BonusEmblem(cairo_t* cr, int bonus, double cx, double cy) {
    // The coordinates below are offsets from the medallion's centre. The matching restore also
    // undoes the line width that a case may change. A number outside 1..8 draws nothing.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4.5);
    SetSource(cr, palette::Ivory);
    // dx shifts the bolt sideways and s scales it about the centre: it is 36 high at 1.0 and 28.8
    // at 0.8.
    auto bolt = [cr](double dx, double s) {
        cairo_move_to(cr, dx + 3 * s, -18 * s);
        cairo_line_to(cr, dx - 8 * s, 2 * s);
        cairo_line_to(cr, dx + 0 * s, 2 * s);
        cairo_line_to(cr, dx - 4 * s, 18 * s);
        cairo_line_to(cr, dx + 9 * s, -4 * s);
        cairo_line_to(cr, dx + 1 * s, -4 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // The head points right at angle 0, and positive angles turn it clockwise because y grows
    // downwards, so -M_PI / 2 points up. Stroke the shaft before calling this: cairo_save does not
    // set the path aside, and the fill here would take in a line still pending.
    auto arrowHead = [cr](double x, double y, double angle) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 6, 0);
        cairo_line_to(cr, -4, -6);
        cairo_line_to(cr, -4, 6);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    switch (bonus) {
    case 1: // undo: an arrow turning back
        // The arc runs from the lower right over the top to the left side, where the head at 0.55
        // pi points almost straight down.
        cairo_arc_negative(cr, 0, 2, 13, 0.15 * M_PI, -1.1 * M_PI);
        cairo_stroke(cr);
        arrowHead(-12.5, -3, M_PI * 0.55);
        break;
    case 2: // copy: two tiles, one over the other
        RoundedRect(cr, -15, -16, 19, 25, 3);
        cairo_stroke(cr);
        RoundedRect(cr, -4, -7, 19, 25, 3);
        cairo_fill(cr);
        break;
    case 3: // swap: two arrows in opposite ways
        cairo_move_to(cr, -14, -6);
        // The shaft ends at 10 and the head's base lies at 13 - 4 = 9, so the round line end
        // disappears under the head.
        cairo_line_to(cr, 10, -6);
        cairo_stroke(cr);
        arrowHead(13, -6, 0);
        cairo_move_to(cr, 14, 7);
        cairo_line_to(cr, -10, 7);
        cairo_stroke(cr);
        arrowHead(-13, 7, M_PI);
        break;
    case 4: // lift: a tile with an arrow up
        RoundedRect(cr, -11, 4, 22, 13, 3);
        cairo_fill(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -11);
        cairo_stroke(cr);
        arrowHead(0, -14, -M_PI / 2);
        break;
    case 5:
        bolt(0, 1.0);
        break;
    case 6: // glow: a sun of rays
        cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Rays start at 11, clear of the disc of radius 7. All eight collect in one path,
            // which is stroked after the loop.
            cairo_move_to(cr, std::cos(a) * 11, std::sin(a) * 11);
            cairo_line_to(cr, std::cos(a) * 18, std::sin(a) * 18);
        }
        cairo_stroke(cr);
        break;
    case 7: // transform: a wand with a star
        cairo_move_to(cr, -13, 15);
        cairo_line_to(cr, 3, -1);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 8, -7);
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 11 and 4.5 and form a
            // five-pointed star. Starting at -pi/2 puts the first point straight up.
            const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 4.5 : 11;
            if (i == 0)
                cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
            else
                cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        break;
    case 8: // chain lightning: two bolts
        bolt(-7, 0.8);
        bolt(8, 0.8);
        break;
    }
    cairo_restore(cr);
}

void BonusFace(Canvas& canvas, int bonus) {
    static const Color colours[8] = {palette::Sky,      Rgb(120, 82, 160), Rgb(40, 140, 150),
                                     Rgb(200, 120, 40), Rgb(70, 90, 170),  Rgb(215, 160, 30),
                                     Rgb(170, 60, 120), palette::Crimson};
    cairo_t* cr = canvas.Cr();
    // The mask keeps the index within the eight colours: bonus 1 takes entry 0 and bonus 8 entry
    // 7.
    const Color c = colours[(bonus - 1) & 7];
    const double cx = kTileFaceX + kTileFaceW / 2, cy = kTileFaceH / 2 - 4, r = 31;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.45), 4, 2, 3);
    // The inner circle lies up and to the left of the centre, which puts the light spot there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 10, cy - 12, 4, cx, cy, r);
    const Color light = Mix(c, palette::Ivory, 0.45), dark = Mix(c, palette::Shadow, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so this one can
    // be dropped.
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 4);
    SetVerticalGradient(cr, cy - r, cy + r, {palette::GoldLight, palette::GoldDark});
    cairo_stroke(cr);
    BonusEmblem(cr, bonus, cx, cy);
    TextStyle number;
    number.face = Face::SerifBold;
    number.size = 17;
    number.top = number.bottom = palette::Ink;
    Caption(canvas, std::to_string(bonus), cx, kTileFaceH - 8, number);
}

} // namespace

// Returns the frames one after another as BGRA bytes, or an empty vector when a file or an element
// fails.
std::vector<std::uint8_t> RenderTileStrip(const std::filesystem::path& folder, int set) {
    const std::string name = TilesetName(set);
    std::ifstream in(folder / (name + ".desktop"));
    if (!in) {
        std::cerr << "kelvaro-datagen: no tileset " << (folder / (name + ".desktop")) << "\n";
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    const TilesetMetrics m = ParseTilesetDesktop(text.str());
    Svg svg;
    if (!LoadSvg(folder / (m.fileName.empty() ? name + ".svgz" : m.fileName), svg)) return {};

    // Design pixels to pattern pixels; the body is stretched a little where the set's face is not of
    // our proportions. Its drop shadow (beyond the edge) is cut off: the game draws its own.
    const double sx = kTileFaceW / m.faceWidth, sy = kTileFaceH / m.faceHeight;
    Canvas body(kTilePattern, kTilePattern);
    cairo_t* bc = body.Cr();
    // The clip spans the face plus one level offset. With sx at 1, a face of 80, an offset of 10
    // and a tile width of 96, 90 pixels stay and the last 6 are cut off.
    cairo_rectangle(bc, kTileFaceX, 0, (m.faceWidth + m.levelOffsetX) * sx,
                    (m.faceHeight + m.levelOffsetY) * sy);
    cairo_clip(bc);
    // TILE_2 is the body seen with its edge to the right and below, the way the game stacks layers
    // (each higher layer is shifted up and to the left); its face sits at the body's top-left.
    if (!RenderElement(svg, bc, "TILE_2", kTileFaceX, 0, m.tileWidth * sx, m.tileHeight * sy)) return {};

    std::vector<std::uint8_t> strip;
    // The cast comes first so that the whole product is computed as std::size_t and not as int.
    strip.reserve(static_cast<std::size_t>(kTilePattern) * kTilePattern * 4 * kTileFrames);
    bool ok = true;
    for (int frame = 0; frame < kTileFrames; ++frame) {
        Canvas canvas(kTilePattern, kTilePattern);
        cairo_t* cr = canvas.Cr();
        cairo_set_source_surface(cr, body.Surface(), 0, 0);
        cairo_paint(cr);
        // Frames 0..41 hold kinds 1..42, frame 42 the gold face and frame 43 the back. Bonuses
        // follow: frame 44 is bonus 1 and frame 51 is bonus 8.
        if (frame < 42) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, kTilePattern, kTilePattern);
            cairo_clip(cr);
            // The call stands to the left of && so that it runs even after an earlier failure, and
            // each bad element gets its own message.
            ok = RenderElement(svg, cr, FaceElement(frame + 1), kTileFaceX, 0, kTileFaceW, kTileFaceH) && ok;
            cairo_restore(cr);
        } else if (frame == 42) {
            GoldFace(canvas);
        } else if (frame == 43) {
            BackFace(canvas);
        } else {
            BonusFace(canvas, frame - 43);
        }
        const auto bgra = canvas.Bgra();
        strip.insert(strip.end(), bgra.begin(), bgra.end());
    }
    // One failed face discards the whole strip, so no set is stored with a blank tile in it.
    if (!ok) return {};
    return strip;
}

namespace {

// The soft shadow under a tile of the bottom layer: drawn at the tile's top-left, stretched 1.3 x 1.2,
// so it falls a little beyond the tile's right and lower edges.
KELVARO_DATAGEN_PICTURE(DiceShadow, kObjectsArchive, "/diceshadow", 48, 58, 1) {
    // The rectangle is not filled here: it is the shape handed to Shadow and is then cleared from
    // the path. It leaves 9 pixels free on the left, 5 above and 4 on the other two sides.
    RoundedRect(canvas.Cr(), 9, 5, 35, 49, 5);
    Shadow(canvas, WithAlpha(palette::Shadow, 0.75), 5, 0, 0);
    cairo_new_path(canvas.Cr());
}

// Emitter masks in the tile pattern's pixels (opaque black pixels are the emitters, the rest exactly 0):
// the activation sparkle runs along the face's rim, the explosion of a removed tile fills the face.
KELVARO_DATAGEN_PICTURE(TileActivateMask, kObjectsArchive, "/mahjong_ActivateFx_maskfx01", kTilePattern,
                        kTilePattern, 1) {
    cairo_t* cr = canvas.Cr();
    // Without antialiasing a pixel is either set in full or left untouched. The coordinates are
    // whole numbers, so each 1 by 1 rectangle covers a single pixel.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, {0, 0, 0, 1});
    const int x0 = static_cast<int>(kTileFaceX) + 2, x1 = static_cast<int>(kTileFaceX + kTileFaceW) - 3;
    const int y0 = 2, y1 = static_cast<int>(kTileFaceH) - 3;
    for (int x = x0; x <= x1; x += 4) {
        cairo_rectangle(cr, x, y0, 1, 1);
        cairo_rectangle(cr, x, y1, 1, 1);
    }
    // The columns start 4 below the top row and stop before the bottom one, as those two rows are
    // already dotted.
    for (int y = y0 + 4; y < y1; y += 4) {
        cairo_rectangle(cr, x0, y, 1, 1);
        cairo_rectangle(cr, x1, y, 1, 1);
    }
    cairo_fill(cr);
}

KELVARO_DATAGEN_PICTURE(TileExplosionMask, kObjectsArchive, "/mahjong_killeddicefx_maskfx01", kTilePattern,
                        kTilePattern, 1) {
    cairo_t* cr = canvas.Cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, {0, 0, 0, 1});
    // Rows are 9 apart and every second one is shifted by 4: y 6 gives 6 / 9 = 0 and no shift, y
    // 15 gives 1 and a shift of 4, y 24 gives 2 and none.
    for (int y = 6; y < kTileFaceH - 4; y += 9)
        for (int x = static_cast<int>(kTileFaceX) + 4 + (y / 9 % 2) * 4; x < kTileFaceX + kTileFaceW - 4;
             x += 9)
            cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
}

// One producer per face set, so the six sets render side by side.
template <int Set> void RenderTileSet(Context& context) {
    const auto folder = TilesetFolder();
    if (folder.empty()) {
        std::cerr << "kelvaro-datagen: the tile art (kdegames-mahjongg-data-kf5) is not installed\n";
        throw std::runtime_error("no tile art");
    }
    auto strip = RenderTileStrip(folder, Set);
    // An empty strip is the failure signal of RenderTileStrip, so it must not reach AddImage.
    if (strip.empty()) throw std::runtime_error(std::string("face set ") + TilesetName(Set) + " failed");
    context.AddImage(kObjectsArchive, "/dices_layout_" + std::to_string(Set), kTilePattern, kTilePattern,
                     kTileFrames, strip);
}

// Plain functions give the template's instances names that the registrations below can use.
void TileSet1(Context& c) {
    RenderTileSet<1>(c);
}
void TileSet2(Context& c) {
    RenderTileSet<2>(c);
}
void TileSet3(Context& c) {
    RenderTileSet<3>(c);
}
void TileSet4(Context& c) {
    RenderTileSet<4>(c);
}
void TileSet5(Context& c) {
    RenderTileSet<5>(c);
}
void TileSet6(Context& c) {
    RenderTileSet<6>(c);
}

} // namespace
// A further set needs a wrapper above and a line here, besides its name in TilesetName.
KELVARO_DATAGEN_PRODUCER(TileSet1);
KELVARO_DATAGEN_PRODUCER(TileSet2);
KELVARO_DATAGEN_PRODUCER(TileSet3);
KELVARO_DATAGEN_PRODUCER(TileSet4);
KELVARO_DATAGEN_PRODUCER(TileSet5);
KELVARO_DATAGEN_PRODUCER(TileSet6);

} // namespace datagen
