// The data set the build generated (beside the game): archives, tile strips, the shell's pictures.
#include "datagen/Archives.h"
#include "datagen/Check.h"
#include "datagen/Tiles.h"

#include "platform/Archive.h"
#include "platform/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

using namespace datagen;

namespace {

struct Picture {
    platform::ImageRecordHeader header;
    std::vector<std::uint8_t> pixels;
    std::uint32_t At(int pattern, int x, int y) const {
        const std::size_t i =
            ((static_cast<std::size_t>(pattern) * header.patternHeight + y) * header.patternWidth + x) * 4;
        return pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16 |
               static_cast<std::uint32_t>(pixels[i + 3]) << 24;
    }
    std::vector<std::uint8_t> Pattern(int p) const {
        const std::size_t size = static_cast<std::size_t>(header.patternWidth) * header.patternHeight * 4;
        return {pixels.begin() + static_cast<std::ptrdiff_t>(p * size),
                pixels.begin() + static_cast<std::ptrdiff_t>((p + 1) * size)};
    }
};

bool ReadPicture(const std::string& archiveName, const std::string& key, Picture& out) {
    platform::Archive archive;
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(testing_support::BuildDir() / archiveName);
    std::vector<std::uint8_t> bytes;
    if (!archive.Update() || archive.RecordType(archive.IndexOf(key)) != platform::kRecordImage ||
        !archive.ReadStream(key, bytes))
        return false;
    const auto header = platform::DecodeImageRecordHeader(bytes);
    if (!header) return false;
    out.header = *header;
    out.pixels.assign(bytes.begin() + platform::kImageRecordHeaderSize, bytes.end());
    return out.pixels.size() ==
           static_cast<std::size_t>(header->patternWidth) * header->patternHeight * header->patternCount * 4;
}

} // namespace

TEST(GeneratedSet, EveryArchiveOfTheGameIsThereAndOpens) {
    for (const auto& name : GameArchives()) {
        platform::Archive archive(name == kResourcePack ? platform::kPackMagic : platform::kArchiveMagic);
        archive.OpenMode = platform::opReadOnly;
        archive.SetFileName(testing_support::BuildDir() / name);
        EXPECT_TRUE(archive.Update()) << name;
    }
}

TEST(GeneratedSet, EveryImageRecordIsAcceptedByTheGamesImageList) {
    platform::ImageList images;
    int count = 0;
    for (const auto& name : GameArchives()) {
        if (name.rfind("Data/Graphic/", 0) != 0) continue;
        platform::Archive archive;
        archive.OpenMode = platform::opReadOnly;
        archive.SetFileName(testing_support::BuildDir() / name);
        ASSERT_TRUE(archive.Update()) << name;
        for (int i = 0; i < archive.RecordCount(); ++i) {
            if (archive.RecordType(i) != platform::kRecordImage) continue;
            std::vector<std::uint8_t> bytes;
            ASSERT_TRUE(archive.ReadRecord(i, bytes)) << archive.RecordKey(i);
            platform::Image* image = images.AddFromRecord(archive.RecordKey(i), std::move(bytes));
            ASSERT_NE(image, nullptr) << name << " " << archive.RecordKey(i);
            EXPECT_GE(image->TextureCount(), 1) << archive.RecordKey(i);
            ++count;
        }
    }
    EXPECT_GT(count, 15);
    // Looked up the way the game spells them, case aside.
    EXPECT_NE(images.Find("/DICES_LAYOUT_6"), nullptr);
    EXPECT_NE(images.Find("/loading_bg"), nullptr);
}

TEST(GeneratedSet, ShellPicturesHaveTheSizesTheGameDrawsThemAt) {
    struct Case {
        const char* archive;
        const char* key;
        int width, height, patterns;
    };
    const Case cases[] = {
        {kMainArchive, "/CursorPoint", 1, 1, 1},        {kMainArchive, "/BlackPixel", 1, 1, 1},
        {kMainArchive, "/cursorimage", 40, 40, 2},      {kMainArchive, "/WindowIcon", 64, 64, 1},
        {kLoadingArchive, "/Loading_Bg", 1280, 960, 1}, {kLoadingArchive, "/gamelogotip", 560, 240, 1},
        {kLoadingArchive, "/progress_01", 96, 96, 1},   {kLoadingArchive, "/progress_05", 96, 96, 1},
        {kObjectsArchive, "/diceshadow", 48, 58, 1},

    };
    for (const auto& c : cases) {
        Picture p;
        ASSERT_TRUE(ReadPicture(c.archive, c.key, p)) << c.key;
        EXPECT_TRUE(p.At(0, 0, 0) == 0 || p.At(0, 0, 0) >> 24 == 255) << c.key;
        EXPECT_EQ(p.header.patternWidth, c.width) << c.key;
        EXPECT_EQ(p.header.patternHeight, c.height) << c.key;
        EXPECT_EQ(p.header.patternCount, c.patterns) << c.key;
    }
    // Emitter masks hold only opaque black pixels and exactly transparent ones, all on the tile's face.
    for (const char* key : {"/mahjong_ActivateFx_maskfx01", "/mahjong_killeddicefx_maskfx01"}) {
        Picture p;
        ASSERT_TRUE(ReadPicture(kObjectsArchive, key, p)) << key;
        ASSERT_EQ(p.header.patternWidth, kTilePattern);
        int emitters = 0;
        for (int y = 0; y < kTilePattern; ++y)
            for (int x = 0; x < kTilePattern; ++x) {
                const std::uint32_t c = p.At(0, x, y);
                ASSERT_TRUE(c == 0 || c == 0xFF000000u) << key << " " << x << "," << y;
                if (c == 0) continue;
                ++emitters;
                EXPECT_TRUE(x >= kTileFaceX && x < kTileFaceX + kTileFaceW && y < kTileFaceH) << key;
            }
        EXPECT_GT(emitters, 40) << key;
        EXPECT_LT(emitters, 400) << key;
    }
    // The one-pixel pictures are opaque black (the fader and the letterbox bars rely on it).
    for (const char* key : {"/CursorPoint", "/BlackPixel"}) {
        Picture p;
        ASSERT_TRUE(ReadPicture(kMainArchive, key, p));
        EXPECT_EQ(p.At(0, 0, 0), 0xFF000000u) << key;
    }
    // The loading background fills the screen: no transparent pixel.
    Picture bg;
    ASSERT_TRUE(ReadPicture(kLoadingArchive, "/Loading_Bg", bg));
    for (int y = 0; y < 960; y += 37)
        for (int x = 0; x < 1280; x += 41) ASSERT_EQ(bg.At(0, x, y) >> 24, 255u) << x << "," << y;
    // The cursor's tip is where the game puts the pointer.
    Picture cursor;
    ASSERT_TRUE(ReadPicture(kMainArchive, "/cursorimage", cursor));
    EXPECT_GT(cursor.At(0, 2, 2) >> 24, 128u);
    EXPECT_EQ(cursor.At(0, 39, 0), 0u); // transparent pixels are written as exactly 0
}

TEST(GeneratedSet, TileStripsHold52DistinctFramesOnOneBody) {
    for (int set = 1; set <= kTileSets; ++set) {
        Picture strip;
        const std::string key = "/dices_layout_" + std::to_string(set);
        ASSERT_TRUE(ReadPicture(kObjectsArchive, key, strip)) << key;
        EXPECT_EQ(strip.header.patternWidth, kTilePattern);
        EXPECT_EQ(strip.header.patternHeight, kTilePattern);
        ASSERT_EQ(strip.header.patternCount, kTileFrames);
        // Frames are distinct, except that a set may draw the faces of one interchangeable group alike
        // (flowers, frames 31..34; seasons, 35..38).
        std::set<std::vector<std::uint8_t>> frames;
        int groupsAlike = 0;
        for (int f = 0; f < kTileFrames; ++f) {
            const bool inGroup = f >= 31 && f <= 38;
            if (!frames.insert(strip.Pattern(f)).second) groupsAlike += inGroup ? 1 : 100;
            // The body is the same under every face: opaque on the face plate's corner, on the edge to
            // the right and below, and nothing left of the face or in the far corner (the set's own drop
            // shadow is cut off; the game draws its own).
            EXPECT_EQ(strip.At(f, static_cast<int>(kTileFaceX) + 12, 12) >> 24, 255u)
                << key << " frame " << f;
            EXPECT_EQ(strip.At(f, static_cast<int>(kTileFaceX + kTileFaceW) + 4, 60) >> 24, 255u)
                << key << " " << f;
            EXPECT_EQ(strip.At(f, 60, static_cast<int>(kTileFaceH) + 4) >> 24, 255u) << key << " " << f;
            for (int y = 0; y < kTilePattern; ++y) ASSERT_EQ(strip.At(f, 5, y), 0u) << key << " " << f;
            EXPECT_EQ(strip.At(f, kTilePattern - 1, kTilePattern - 1), 0u) << key << " " << f;
        }
        EXPECT_LT(groupsAlike, 100) << key << ": two frames of different faces are alike";
        for (int a = 31; a <= 38; ++a) // faces of the two groups are never alike across the groups
            for (int b = (a < 35 ? 35 : 31); b <= (a < 35 ? 38 : 34); ++b)
                EXPECT_NE(strip.Pattern(a), strip.Pattern(b)) << key << " frames " << a << ", " << b;
    }
}

TEST(GeneratedSet, TheRealSetFailsTheCheckWhenOneNameIsRemoved) {
    // Names the generator promises, asked for the way game code asks for them.
    const std::string code = "void F(int n) {\n"
                             "  Find(\"/cursorimage\"); Find(\"/CursorPoint\"); Find(\"/BlackPixel\");\n"
                             "  Find(\"/Loading_Bg\"); Find(\"/gamelogotip\"); Find(\"/diceshadow\");\n"
                             "  Find(\"/progress_0\" + std::to_string(n));\n"
                             "  Find(\"/dices_layout_\" + std::to_string(n));\n"
                             "}\n";
    const auto requests = ScanSource(code, "src/shell/LoadingUnit.cpp");
    ASSERT_EQ(requests.size(), 8u);
    auto data = LoadDataSet(testing_support::BuildDir());
    EXPECT_EQ(FindMissing(requests, data), std::vector<std::string>{});

    data.records.erase("/progress_03");
    EXPECT_EQ(
        FindMissing(requests, data),
        std::vector<std::string>{"missing image \"/progress_03\" of the family \"/progress_0*\" asked for by "
                                 "src/shell/LoadingUnit.cpp:4"});
}
