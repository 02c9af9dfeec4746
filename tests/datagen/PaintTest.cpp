/*
 * Checks the code that generates the game's artwork, from single pixels up to a contact sheet. The
 * first two tests pin what the painting helpers return: straight BGRA bytes, and repeatable noise
 * between 0 and 1. The next walks the picture table and renders its smaller entries twice, so
 * output that varies between runs shows up. The rest feed small hand-made inputs to the tileset
 * parser, the mapping from kinds to face elements and the sheet writer, the last through files in
 * a temporary folder.
 */
#include "datagen/Paint.h"
#include "datagen/Archives.h"
#include "datagen/ContactSheet.h"
#include "datagen/Pictures.h"
#include "datagen/Tiles.h"

#include "platform/Archive.h"
#include "platform/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace datagen;

TEST(Paint, PixelsComeOutStraightWithTransparentAsZero) {
    paint::Canvas canvas(3, 1);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, 0, 0, 1, 1);
    // Cairo stores this premultiplied, about R 128, G 64, A 128. Dividing by alpha brings back R
    // 255 and G near 128; the rounding on the way is why the green check allows a difference of 1.
    paint::SetSource(cr, {1, 0.5, 0, 0.5}); // half-transparent orange
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, 1, 1);
    paint::SetSource(cr, {0, 0, 1, 1});
    cairo_fill(cr);
    const auto px = canvas.Bgra();
    ASSERT_EQ(px.size(), 12u);
    // B, G, R, A with premultiplication undone.
    EXPECT_EQ(px[0], 0);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 255);
    EXPECT_NEAR(px[3], 128, 1);
    EXPECT_EQ((std::vector<std::uint8_t>(px.begin() + 4, px.begin() + 8)),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // Nothing was painted here, so alpha is 0 and there is nothing to divide by; the pixel must
    // come out as plain zeros.
    EXPECT_EQ((std::vector<std::uint8_t>(px.begin() + 8, px.end())), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(Paint, NoiseIsSeededAndBounded) {
    // The points mix whole, fractional and negative coordinates, since rounding towards zero
    // instead of down would show below zero.
    for (double x : {0.0, 0.3, 17.9, -4.2})
        for (double y : {0.0, 5.5, -11.1}) {
            const double v = paint::Fractal(x, y, 7, 4);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            EXPECT_EQ(v, paint::Fractal(x, y, 7, 4));
        }
    // The point is the same in both calls, so the seed alone must make the difference.
    EXPECT_NE(paint::Noise(3.5, 2.5, 1), paint::Noise(3.5, 2.5, 2));
}

TEST(Pictures, EachIsRegisteredOnceInAnArchiveOfTheGameAndDrawsTheSameTwice) {
    const auto archives = GameArchives();
    std::set<std::string> seen;
    ASSERT_FALSE(Pictures().empty());
    for (const auto& p : Pictures()) {
        EXPECT_NE(std::find(archives.begin(), archives.end(), p.archive), archives.end()) << p.key;
        // Keys are compared in lower case: "/Tile" and "/tile" count as the same picture.
        std::string folded = p.key;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (auto& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(folded).second) << "twice: " << p.key;
        EXPECT_EQ(p.key[0], '/');
        EXPECT_GT(p.width, 0);
        EXPECT_GT(p.height, 0);
        EXPECT_LE(std::max(p.width, p.height), platform::kMaxTextureSize);
        // The limit counts the pixels of one pattern: 400 x 500 is still rendered, 1024 x 768 is
        // not.
        if (p.width * p.height > 200000) continue; // the large backgrounds are compared in the build's output
        const auto once = RenderPicture(p), twice = RenderPicture(p);
        EXPECT_EQ(once.size(), static_cast<std::size_t>(p.width) * p.height * p.patterns * 4) << p.key;
        EXPECT_TRUE(once == twice) << p.key << " differs between two runs";
    }
}

TEST(Tilesets, DesktopKeysAreReadFromTheirGroupOnly) {
    const auto m =
        ParseTilesetDesktop("[Other]\nTileWidth=1\n[KMahjonggTileset]\nName=Jade\r\nFileName=jade.svgz\n"
                            "TileWidth=93\nTileHeight=98\nTileFaceWidth=71\nTileFaceHeight=86\n"
                            "LevelOffset=12\nLevelOffsetY=bad\n");
    EXPECT_EQ(m.fileName, "jade.svgz");
    EXPECT_EQ(m.tileWidth, 93);
    EXPECT_EQ(m.tileHeight, 98);
    EXPECT_EQ(m.faceWidth, 71);
    EXPECT_EQ(m.faceHeight, 86);
    // "LevelOffset" is no key of the format and an unreadable value keeps the default.
    EXPECT_EQ(m.levelOffsetX, 10);
    EXPECT_EQ(m.levelOffsetY, 10);
}

TEST(Tilesets, KindsMapOntoFaceElementsWithTheMatchingGroups) {
    std::set<std::string> all;
    // A set drops duplicates, so a size of 42 means that no two kinds share a name.
    for (int k = 1; k <= 42; ++k) all.insert(FaceElement(k));
    EXPECT_EQ(all.size(), 42u);
    EXPECT_EQ(FaceElement(1), "CHARACTER_1");
    EXPECT_EQ(FaceElement(18), "BAMBOO_9");
    EXPECT_EQ(FaceElement(19), "ROD_1");
    EXPECT_EQ(FaceElement(28), "WIND_1");
    // rfind with position 0 can match at the start only, which makes it a prefix test. The number
    // after the prefix is left open.
    for (int k = 32; k <= 35; ++k) EXPECT_EQ(FaceElement(k).rfind("FLOWER_", 0), 0u) << k;
    for (int k = 36; k <= 39; ++k) EXPECT_EQ(FaceElement(k).rfind("SEASON_", 0), 0u) << k;
    EXPECT_EQ(FaceElement(42), "DRAGON_3");
    EXPECT_EQ(FaceElement(0), "");
    EXPECT_EQ(FaceElement(43), "");
}

TEST(ContactSheet, HoldsEveryImageOfAnArchive) {
    testing_support::TempDir dir("datagen-sheet");
    // Holds three 8 x 8 patterns of four bytes a pixel, 768 bytes; "/big" takes just the first 256
    // of them.
    const std::vector<std::uint8_t> red(8 * 8 * 4 * 3, 0xFF);
    std::vector<platform::ArchiveEntry> entries = {
        {"/a", platform::kRecordImage, platform::BuildImageRecord(8, 8, 3, red)},
        {"/big", platform::kRecordImage, platform::BuildImageRecord(8, 8, 1, {red.data(), 8 * 8 * 4})},
        {"/plain", platform::kRecordPlain, {1, 2, 3}},
    };
    ASSERT_TRUE(platform::WriteArchive(dir / "x.dan", platform::kArchiveMagic, entries));
    ASSERT_TRUE(WriteContactSheet(dir / "x.dan", dir / "x.png"));
    cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "x.png").c_str());
    // Cairo reports a failed load through the surface's status and not by a null pointer.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(cairo_image_surface_get_height(png), 2 * 8);
    cairo_surface_destroy(png);
    EXPECT_FALSE(WriteContactSheet(dir / "missing.dan", dir / "y.png"));
}
