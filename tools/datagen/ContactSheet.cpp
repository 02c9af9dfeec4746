/*
 * Turns the image records of one archive into a single PNG in three passes. The first decodes and
 * checks the records, the second measures a block for each image so that the canvas height is
 * known, and the third draws. The lists of images and blocks share one index, so block b must
 * describe image b. Records that cannot be used are left out and the rest still appear.
 */
#include "ContactSheet.h"

#include "Paint.h"
#include "platform/Archive.h"
#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace datagen {

namespace {

// One accepted image. The pixels hold the patterns one after another without the record header,
// four bytes per pixel with alpha last and not premultiplied.
struct Sheet {
    std::string name;
    platform::ImageRecordHeader header;
    std::vector<std::uint8_t> pixels;
};

constexpr int kSheetWidth = 1800;
constexpr int kCell = 150; // largest cell side; bigger patterns are scaled down
constexpr int kLabel = 26;
constexpr int kGap = 8;
constexpr int kTiny = 24;

// A premultiplied cairo surface of one pattern.
cairo_surface_t* PatternSurface(const Sheet& s, int pattern) {
    // Patterns lie back to back, so pattern 2 of a 10x10 image starts at byte 2 * 10 * 10 * 4 =
    // 800. The caller owns the returned surface and must destroy it.
    const int w = s.header.patternWidth, h = s.header.patternHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t base = static_cast<std::size_t>(pattern) * w * h * 4;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &s.pixels[base + (static_cast<std::size_t>(y) * w + x) * 4];
            const unsigned a = p[3];
            // Cairo's ARGB32 wants colour already multiplied by alpha. Adding 127 rounds the
            // division: colour 200 at alpha 128 gives 25727 / 255 = 100.
            auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pm(p[2]) << 16 | pm(p[1]) << 8 | pm(p[0]);
        }
    }
    // Cairo must be told that the pixels were written directly, or it may draw from stale data.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

// Returns false only when the archive cannot be opened or the PNG cannot be written; a bad record
// does not change the result.
bool WriteContactSheet(const std::filesystem::path& archivePath, const std::filesystem::path& png) {
    platform::Archive archive;
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(archivePath);
    if (!archive.Update()) {
        std::cerr << "kelvaro-datagen: cannot open " << archivePath << "\n";
        return false;
    }
    std::vector<Sheet> sheets;
    for (int i = 0; i < archive.RecordCount(); ++i) {
        if (archive.RecordType(i) != platform::kRecordImage) continue;
        std::vector<std::uint8_t> bytes;
        if (!archive.ReadRecord(i, bytes)) continue;
        const auto header = platform::DecodeImageRecordHeader(bytes);
        if (!header) {
            std::cerr << "kelvaro-datagen: damaged image record " << archive.RecordKey(i) << "\n";
            continue;
        }
        // The cast comes first so that the whole product is computed as size_t and not as int.
        // Bytes beyond this size are dropped when the pixels are copied.
        const std::size_t need =
            platform::kImageRecordHeaderSize +
            static_cast<std::size_t>(header->patternWidth) * header->patternHeight * header->patternCount * 4;
        if (bytes.size() < need) {
            std::cerr << "kelvaro-datagen: short image record " << archive.RecordKey(i) << "\n";
            continue;
        }
        sheets.push_back({archive.RecordKey(i), *header,
                          std::vector<std::uint8_t>(bytes.begin() + platform::kImageRecordHeaderSize,
                                                    bytes.begin() + static_cast<std::ptrdiff_t>(need))});
    }

    // Lay out: one block per image, its label then its patterns in rows.
    struct Block {
        int y, columns, cellW, cellH;
        double scale;
    };
    std::vector<Block> blocks;
    int y = kGap;
    for (const auto& s : sheets) {
        // At least 1, so that the scale below never divides by zero.
        const int pw = std::max(1, s.header.patternWidth), ph = std::max(1, s.header.patternHeight);
        // A single picture may take 600 pixels on its longer side, a pattern of a set only 150. A
        // lone 1200x300 image is thus scaled by 0.5 to 600x150.
        const int limit = s.header.patternCount == 1 ? 4 * kCell : kCell;
        // Tiny pictures (the one-pixel ones) are blown up so they can be seen at all.
        const double scale = std::max(pw, ph) < kTiny
                                 ? static_cast<double>(kTiny) / std::max(pw, ph)
                                 : std::min(1.0, static_cast<double>(limit) / std::max(pw, ph));
        // Rounded up so that a fractional last pixel still falls inside the cell: 301 * 0.375 =
        // 112.875 becomes 113.
        const int cw = std::max(1, static_cast<int>(std::ceil(pw * scale))),
                  chh = std::max(1, static_cast<int>(std::ceil(ph * scale)));
        // Cells 150 wide give 1792 / 158 = 11 columns, and 25 patterns then need (25 + 10) / 11 =
        // 3 rows.
        const int columns = std::max(1, std::min(s.header.patternCount, (kSheetWidth - kGap) / (cw + kGap)));
        const int rows = (s.header.patternCount + columns - 1) / columns;
        blocks.push_back({y, columns, cw, chh, scale});
        y += kLabel + rows * (chh + kGap) + kGap;
    }
    // An archive without usable images still gives a blank sheet 40 pixels high.
    const int height = std::max(y, 40);

    paint::Canvas canvas(kSheetWidth, height);
    cairo_t* cr = canvas.Cr();
    paint::SetSource(cr, paint::Rgb(58, 58, 62));
    cairo_paint(cr);
    for (std::size_t b = 0; b < sheets.size(); ++b) {
        const auto& s = sheets[b];
        const auto& k = blocks[b];
        paint::TextStyle label;
        label.face = paint::Face::Sans;
        label.size = 15;
        label.top = label.bottom = paint::Rgb(235, 235, 235);
        const std::string text = s.name + "   " + std::to_string(s.header.patternWidth) + "x" +
                                 std::to_string(s.header.patternHeight) + " x " +
                                 std::to_string(s.header.patternCount);
        paint::Caption(canvas, text, kGap, k.y + 18, label, paint::Align::Left);
        for (int p = 0; p < s.header.patternCount; ++p) {
            // Patterns fill a row from left to right, then the next: with 11 columns, pattern 13
            // lands in column 2 of row 1.
            const int cx = kGap + (p % k.columns) * (k.cellW + kGap);
            const int cy = k.y + kLabel + (p / k.columns) * (k.cellH + kGap);
            // A checkerboard shows transparency.
            for (int ty = 0; ty < k.cellH; ty += 8)
                for (int tx = 0; tx < k.cellW; tx += 8) {
                    const bool dark = ((tx / 8) + (ty / 8)) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7, dark ? 0.55 : 0.7);
                    // Tiles at the right and bottom edges are cut to the cell; a 150-pixel cell
                    // ends in a tile 6 wide.
                    cairo_rectangle(cr, cx + tx, cy + ty, std::min(8, k.cellW - tx),
                                    std::min(8, k.cellH - ty));
                    cairo_fill(cr);
                }
            cairo_surface_t* pattern = PatternSurface(s, p);
            // Save and restore keep this cell's shift and scale from adding up with those of the
            // next cell.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, k.scale, k.scale);
            cairo_set_source_surface(cr, pattern, 0, 0);
            // The filter belongs to the source, so it is set after the source is chosen. Enlarged
            // pictures keep hard pixel edges, the others are smoothed.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     k.scale > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pattern);
            if (s.header.patternCount > 1) {
                paint::TextStyle num = label;
                num.size = 11;
                num.top = num.bottom = paint::Rgb(255, 255, 120);
                // Drawn after the pattern so that the picture does not cover its number, which
                // counts from 0.
                paint::Caption(canvas, std::to_string(p), cx + 2, cy + k.cellH - 3, num, paint::Align::Left);
            }
        }
    }
    if (cairo_surface_write_to_png(canvas.Surface(), png.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "kelvaro-datagen: cannot write " << png << "\n";
        return false;
    }
    std::cout << png.string() << ": " << sheets.size() << " images\n";
    return true;
}

} // namespace datagen
