#pragma once
// Pictures drawn from code: each registers its archive, record name, pattern size and pattern count
// with a drawing routine that paints one pattern on a fresh canvas. Adding a picture is:
//
//   KELVARO_DATAGEN_PICTURE(BlackPixel, kMainArchive, "/BlackPixel", 1, 1, 1) {
//       paint::SetSource(canvas.Cr(), {0, 0, 0, 1});
//       cairo_paint(canvas.Cr());
//   }
//
// One producer renders them all, in parallel, and stores them as image records.
#include "Archives.h"
#include "Generator.h"
#include "Paint.h"

#include <string>
#include <vector>

namespace datagen {

using PictureFn = void (*)(paint::Canvas& canvas, int pattern);

struct Picture {
    const char* archive;
    const char* key;
    int width;
    int height;
    int patterns;
    PictureFn draw;
};

int RegisterPicture(const Picture& picture);
const std::vector<Picture>& Pictures();
// The B,G,R,A patterns of one picture, one after another.
std::vector<std::uint8_t> RenderPicture(const Picture& picture);

} // namespace datagen

#define KELVARO_DATAGEN_PICTURE(id, archive, key, width, height, patterns)                                   \
    static void id(::datagen::paint::Canvas& canvas, int pattern);                                           \
    [[maybe_unused]] static const int kelvaro_picture_##id =                                                 \
        ::datagen::RegisterPicture({archive, key, width, height, patterns, id});                             \
    static void id([[maybe_unused]] ::datagen::paint::Canvas& canvas, [[maybe_unused]] int pattern)
