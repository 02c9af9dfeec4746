/*
 * Checks the shell's free helper functions: geometry, shuffling, text handling, pair parsing,
 * folder deletion, screenshots, archive records and image masks. The pure helpers run as plain
 * tests on literal inputs and results. Those that touch the disk run on a fixture whose data
 * folder holds both the files the tests create and the log that some helpers write to. Output
 * variables are often preset to a known value, so a test can tell a written fallback from an
 * untouched variable. The record and mask tests read their pictures back through the platform
 * layer's image list, so they also depend on its record format.
 */
#include "ShellFixture.h"

#include "platform/Archive.h"
#include "platform/Image.h"
#include "shell/FunctionsUnit.h"
#include "shell/RandomUnit.h"
#include "support/Harness.h"

#include <fstream>

namespace {

// Y grows downwards, so (0, 10) is at 90 degrees. The results do not share one 0 to 360 range:
// straight up is 270 and up-left is 225, but up-right is -45. Two equal points give 0.
TEST(Functions, AnglesPointTheWayTheScreenDoes) {
    struct Case {
        double x, y, degrees;
    };
    const Case cases[] = {{10, 0, 0},     {0, 10, 90},     {-10, 0, 180}, {0, -10, 270},
                          {10, -10, -45}, {-10, -10, 225}, {0, 0, 0},     {-10, 10, 135}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleDeg(0, 0, c.x, c.y), c.degrees, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(AngleRad(0, 0, c.x, c.y), c.degrees * 3.14159265358979323846 / 180, 1e-9);
    }
    EXPECT_DOUBLE_EQ(Distance(1, 1, 4, 5), 5);
    // At t = 0.5 the three points weigh 1/4, 1/2 and 1/4, so x = 5 + 2.5 = 7.5 and y = 2.5.
    const auto p = QuadBezierPoint({0, 0}, {10, 0}, {10, 10}, 0.5);
    EXPECT_FLOAT_EQ(p.x, 7.5f);
    EXPECT_FLOAT_EQ(p.y, 2.5f);
    // t = 2 is held at 1 and gives the end point. Without the clamp y would be 2 * 2 * 10 = 40.
    const auto clamped = QuadBezierPoint({0, 0}, {10, 0}, {10, 10}, 2);
    EXPECT_FLOAT_EQ(clamped.y, 10);
}

TEST(Functions, EmitterLines) {
    // One point per pixel would make 2000 points here; the line is capped at 1000.
    EXPECT_EQ(BuildEmitterLine({0, 0}, {2000, 0}, 1).size(), 1000u);
    EXPECT_TRUE(BuildEmitterLine({5, 5}, {5, 5}, 1).empty());
    const auto down = BuildEmitterLine({0, 0}, {0, 3}, 1);
    // The points lie at y = 0, 1 and 2. The end point itself is not part of the line.
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[2].X, 0);
    EXPECT_EQ(down[2].Y, 2);
    const auto dense = BuildEmitterLine({0, 0}, {4, 0}, 2); // 8 points half a pixel apart
    ASSERT_EQ(dense.size(), 8u);
    EXPECT_EQ(dense[7].X, 4); // 3.5 rounds to even
}

TEST(Functions, ShufflesDrawOnlyWhenThereIsSomethingToShuffle) {
    // The seed is the witness: drawing a number changes RandSeed, so an unchanged 77 proves that
    // nothing was drawn.
    Randomize(77);
    TIntegerArray one{5};
    ShuffleIntegers(one);
    EXPECT_EQ(RandSeed, 77u); // no number drawn
    EXPECT_EQ(one, TIntegerArray{5});
    TIntegerArray many{1, 2, 3, 4, 5, 6};
    ShuffleIntegers(many);
    EXPECT_NE(RandSeed, 77u);
    // Sorting removes the dependence on the order drawn. What is checked is that no element is
    // lost or doubled.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (TIntegerArray{1, 2, 3, 4, 5, 6}));
}

TEST(Functions, TextHelpers) {
    struct MinSec {
        int seconds;
        const char* text;
    };
    // Minutes are not carried into hours: 7500 seconds are 125 * 60, so the text grows to
    // "125:00".
    for (const MinSec& c : {MinSec{59, "00:59"}, MinSec{600, "10:00"}, MinSec{307, "05:07"},
                            MinSec{7500, "125:00"}, MinSec{0, "00:00"}})
        EXPECT_EQ(FormatMinSec(c.seconds), c.text);
    // A count that is negative or longer than the text returns the whole text. The last argument
    // picks the end that is kept: 0 the front, 1 the back.
    EXPECT_EQ(CutString("abc", 5, 0), "abc");
    EXPECT_EQ(CutString("abc", -1, 1), "abc");
    EXPECT_EQ(CutString("abcdef", 2, 0), "ab");
    EXPECT_EQ(CutString("abcdef", 2, 1), "ef");
    EXPECT_EQ(CutString("\u00E9t\u00E9", 1, 1), "\u00E9"); // characters, not bytes
    EXPECT_EQ(DropLastChars("abcdef", 2), "abcd");
    EXPECT_EQ(DropFirstChars("abcdef", 2), "cdef");
    EXPECT_EQ(DropFirstChars("ab", 9), "");
    EXPECT_EQ(TrimTrailingSpaces("a b  "), "a b");
    EXPECT_EQ(TrimTrailingSpaces("a\t"), "a\t");
    // An empty text does not equal a single blank, although trailing blanks are ignored in "Ann
    // ". Case still counts.
    EXPECT_TRUE(SameTextTrimmed("", ""));
    EXPECT_FALSE(SameTextTrimmed("", " "));
    EXPECT_TRUE(SameTextTrimmed("Ann  ", "Ann"));
    EXPECT_FALSE(SameTextTrimmed("ann", "Ann"));
    std::int64_t hex = 0;
    EXPECT_TRUE(HexStrToInt("1aF", hex));
    // 1 * 256 + 10 * 16 + 15 = 431. The failed call on "1g" below must leave this value in place.
    EXPECT_EQ(hex, 431);
    EXPECT_FALSE(HexStrToInt("1g", hex));
    EXPECT_EQ(hex, 431);
    EXPECT_EQ(GetSoundClass("a.xm"), 1);
    EXPECT_EQ(GetSoundClass("a.Ogg"), 3);
    EXPECT_EQ(GetSoundClass("a.wav"), 4);
    // The class comes from the extension, whatever its case; without a dot there is no extension
    // and the result is 0.
    EXPECT_EQ(GetSoundClass("wav"), 0);
    EXPECT_EQ(FormatDateTimeKind(1).size(), 19u);
    EXPECT_EQ(FormatDateTimeKind(2).size(), 8u);
}

TEST(Functions, PairsSplitAtTheSeparator) {
    struct Case {
        const char* text;
        int x, y;
        float fx, fy;
    };
    // The int results come first, then the float ones. A part that is no number becomes 0 as an
    // int and 1 as a float. "3;4;5" splits at the first separator, and the rest, "4;5", is no
    // number, so y is 0 and fy is 1. Floats take a decimal comma, which the int parser rejects,
    // hence 0 and 0 for "0,5;1,25".
    const Case cases[] = {
        {"12;a", 12, 0, 12, 1}, {"7", 7, 0, 7, 1},      {"3;4;5", 3, 0, 3, 1},
        {"a;b", 0, 0, 1, 1},    {"-2;9", -2, 9, -2, 9}, {"0,5;1,25", 0, 0, 0.5f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 99 appears in no row, so a fallback of 0 or 1 must really have been written.
        int x = 99, y = 99;
        float fx = 99, fy = 99;
        ParseIntPair(c.text, ';', x, y);
        ParseFloatPair(c.text, ';', fx, fy);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(fx, c.fx);
        EXPECT_FLOAT_EQ(fy, c.fy);
    }
    int x = 4, y = 5;
    ParseIntPair("", ';', x, y); // an empty text changes nothing
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
}

class FilesTest : public ShellFixture {};

TEST_F(FilesTest, DeleteFolderTakesFilesAndPlainSubFolders) {
    const auto root = DataDir() / "old";
    std::filesystem::create_directories(root / "sub" / "deeper");
    std::filesystem::create_directories(root / "keep.me");
    std::ofstream(root / "a.txt") << "a";
    std::ofstream(root / "sub" / "deeper" / "b.txt") << "b";
    std::ofstream(DataDir() / "outside.txt") << "o";
    // The link points out of the tree, so a deletion that followed it would take outside.txt as
    // well.
    std::filesystem::create_symlink(DataDir() / "outside.txt", root / "link");
    DeleteFolder(root);
    EXPECT_FALSE(std::filesystem::exists(root / "a.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "sub"));
    EXPECT_TRUE(std::filesystem::exists(root / "keep.me")); // a name with "." is left, so is the folder
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "outside.txt")); // links are not followed
    EXPECT_NE(ReadText(DataDir() / "Kelvaro.log").find("Deleting folder: "), std::string::npos);
}

TEST_F(FilesTest, ScreenshotsAreProgressiveJpegsUnderTheFirstFreeCounter) {
    const auto folder = DataDir() / "ScreenShots";
    std::filesystem::create_directories(folder);
    // Counter 000 is taken by a file that is not even a picture; its presence alone moves the next
    // name to 001.
    std::ofstream(folder / "shot000.jpg") << "x";
    const auto file = NextScreenshotFile(folder, "shot.jpg");
    EXPECT_EQ(file.filename(), "shot001.jpg");
    EXPECT_EQ(MakeScreenshotName().substr(19), ".jpg");

    std::vector<std::uint8_t> rgba(16 * 8 * 4, 200);
    ASSERT_TRUE(SaveJpeg(file, rgba, 16, 8));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    ASSERT_GT(bytes.size(), 4u);
    // 0xFF 0xD8 is the marker that starts a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    bool progressive = false; // a progressive frame header (SOF2)
    // JPEG stuffs a 0x00 after an 0xFF in its compressed data, so pixel data cannot imitate this
    // marker.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        progressive |= bytes[i] == 0xFF && bytes[i + 1] == 0xC2;
    EXPECT_TRUE(progressive);
    // 64 x 64 pixels need 16384 bytes, but the buffer has 16 * 8 * 4 = 512.
    EXPECT_FALSE(SaveJpeg(file, rgba, 64, 64)); // fewer pixels than the size says
}

TEST_F(FilesTest, PicturesAndFilesBecomeArchiveRecords) {
    // A 3 x 2 PNG: its record reads back as the same pixels.
    std::vector<std::uint8_t> rgba = {255, 0,  0,  255, 0, 255, 0, 255, 0,   0,   255, 255,
                                      10,  20, 30, 128, 0, 0,   0, 0,   255, 255, 255, 255};
    ASSERT_TRUE(testing_support::WritePng(DataDir() / "p.png", rgba, 3, 2));
    std::ofstream(DataDir() / "s.ogg", std::ios::binary) << "OggS-bytes";
    std::ofstream(DataDir() / "broken.png", std::ios::binary) << "not a picture";
    platform::Archive archive(platform::kArchiveMagic);
    archive.SetFileName(DataDir() / "cache.dan");
    ASSERT_TRUE(archive.Update());
    ASSERT_TRUE(AddImageRecord(archive, DataDir() / "p.png", "/ext_logo1", 5));
    ASSERT_TRUE(AddFileRecord(DataDir() / "s.ogg", "/s.ogg", archive));
    EXPECT_FALSE(AddImageRecord(archive, DataDir() / "broken.png", "/bad", 5));
    EXPECT_FALSE(AddFileRecord(DataDir() / "missing.ogg", "/m.ogg", archive));
    EXPECT_NE(ReadText(DataDir() / "Kelvaro.log").find("Failed loading image!"), std::string::npos);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(archive.ReadStream("/ext_logo1", bytes));
    EXPECT_EQ(archive.RecordType(archive.IndexOf("/ext_logo1")), platform::kRecordImage);
    platform::ImageList images;
    platform::Image* image = images.AddFromRecord("/ext_logo1", bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->PatternWidth(), 3);
    EXPECT_EQ(image->PatternHeight(), 2);
    // The source bytes are R, G, B, A, so 255, 0, 0, 255 must come back as 0xFFFF0000. The
    // arguments are pattern, x and y.
    EXPECT_EQ(image->PixelAt(0, 0, 0), 0xFFFF0000u); // 0xAARRGGBB
    EXPECT_EQ(image->PixelAt(0, 2, 1), 0xFFFFFFFFu);
    ASSERT_TRUE(archive.ReadStream("/s.ogg", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "OggS-bytes");
    EXPECT_EQ(archive.RecordType(archive.IndexOf("/s.ogg")), platform::kRecordPlain);
}

} // namespace

namespace {

TEST(Functions, MaskPointsAreTrimmedAtBothEnds) {
    // Row 0: 4 set pixels, row 1: 5 set pixels, row 2: none; set = opaque black, key = transparent.
    const int w = 6, h = 3;
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4, 0);
    // Only the alpha byte, the fourth of each BGRA pixel, is written; the colour stays 0, which
    // gives opaque black.
    const auto set = [&](int x, int y) { bgra[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = 255; };
    for (int x = 0; x < 4; ++x) set(x, 0);
    for (int x = 1; x < 6; ++x) set(x, 1);
    platform::ImageList images;
    platform::Image* image = images.AddFromRecord("/mask", platform::BuildImageRecord(w, h, 1, bgra));
    ASSERT_NE(image, nullptr);
    // Two points are dropped from each end of a row and the offset is added to the rest. Row 1
    // covers x = 1 to 5, so only x = 3 is left, at (103, 201). Row 0 has four points and loses
    // them all. Empty rows keep their place, so the index is still the row number.
    const auto rows = BuildMaskPoints(image, 0, 2, {100, 200});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].empty());
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0].X, 103);
    EXPECT_EQ(rows[1][0].Y, 201);
    EXPECT_TRUE(rows[2].empty());
    // Without trimming, row 1 keeps all five points.
    EXPECT_EQ(ImageMaskPoints(image, 0)[1].size(), 5u);
}

} // namespace
