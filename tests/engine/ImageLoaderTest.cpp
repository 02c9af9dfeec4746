/*
 * Writes small archives to a temporary folder, opens them read-only and loads their image records
 * into an image list. The checks then read the list, the loaded-image counter and the percentages
 * handed to the progress hook. The counter, the record total and the hook are globals, so the
 * fixture resets them before each test, and a test that looks at percentages sets the total after
 * opening its archive. Bad records, a damaged file and a missing file cover the failing side.
 */
#include "engine/AsphyreImages.h"
#include "platform/Archive.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ArchiveEntry;

namespace {

std::vector<std::uint8_t> Picture(int w, int h) {
    // The cast comes first so that the product is worked out in size_t, not int. A 4 by 2 picture
    // gets 4 * 2 * 4 = 32 bytes, each of them 9.
    return platform::BuildImageRecord(w, h, 1,
                                      std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 9));
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadedImageCounter = 0;
        ArchiveRecordTotal = 0;
        // The hook is a global that captures this fixture, so it must be cleared before the
        // fixture is destroyed; TearDown does that.
        ShowLoadingProgressHook = [this](int percent) { shown.push_back(percent); };
    }
    void TearDown() override { ShowLoadingProgressHook = nullptr; }

    // Writes an archive and opens it read-only.
    platform::Archive& Open(const std::string& name, const std::vector<ArchiveEntry>& entries) {
        const auto file = dir / name;
        // EXPECT, not ASSERT: the fatal form returns without a value, which does not compile in a
        // function returning a reference.
        EXPECT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic, entries));
        archive.SetFileName(file);
        archive.OpenMode = platform::opReadOnly;
        return archive;
    }

    // Declared first and so destroyed last, after the archive that names a file inside it.
    testing_support::TempDir dir{"kelvaro-images"};
    platform::Archive archive;
    platform::ImageList images;
    std::vector<int> shown;
};

std::vector<std::string> Names(const platform::ImageList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i)->Name());
    return names;
}

} // namespace

// The table fits 3 + 100 * loaded / total, capped at 100. The 3 goes in before rounding: 1 of 8 is
// 12.5 + 3 = 15.5, giving 16, while rounding 12.5 first would give 15.
TEST(LoadingPercent, CountsFromThreeAndStopsAtAHundred) {
    struct Case {
        int loaded, total, percent;
    };
    const Case cases[] = {
        {0, 10, 3},     {1, 10, 13},    {1, 1000, 3},
        {5, 1000, 4},   {1, 8, 16}, // 15.5 to the even 16
        {3, 8, 40},                 // 40.5 to the even 40
        {97, 100, 100}, {98, 100, 100}, {10, 10, 100},
        {30, 10, 100},  {1, 0, 100}, // nothing counted: never a division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadingPercent(c.loaded, c.total), c.percent) << c.loaded << " of " << c.total;
    }
}

TEST_F(ImageLoaderTest, LoadsEveryImageRecordInArchiveOrderAndAdvancesTheLoadingScreen) {
    auto& a = Open("menu.dan", {{"/Menu/Bg", platform::kRecordImage, Picture(4, 2)},
                                {"menu.pss", platform::kRecordPlain, {1, 2, 3}},
                                {"/Menu/Button", platform::kRecordImage, Picture(3, 3)},
                                {"/Menu/Light", platform::kRecordImage, Picture(1, 1)}});
    // A total of ten makes each image worth ten points. The plain record is not counted, hence 13,
    // 23, 33 and no fourth step.
    ArchiveRecordTotal = 10;
    EXPECT_TRUE(LoadFromArchiveWithProgress(images, a, true));
    EXPECT_EQ(Names(images), (std::vector<std::string>{"/Menu/Bg", "/Menu/Button", "/Menu/Light"}));
    EXPECT_EQ(images.Find("/menu/button")->PatternWidth(), 3);
    EXPECT_EQ(LoadedImageCounter, 3);
    EXPECT_EQ(shown, (std::vector<int>{13, 23, 33}));

    // Without the advance (and through the plain loader) the counter and the screen stay as they are.
    platform::ImageList other;
    EXPECT_TRUE(LoadFromArchiveWithProgress(other, a, false));
    EXPECT_TRUE(LoadFromArchive(other, a));
    // Two loads of the same three images give six entries: a repeated name is added again, not
    // replaced.
    EXPECT_EQ(other.Count(), 6);
    EXPECT_EQ(LoadedImageCounter, 3);
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(ImageLoaderTest, ABadImageRecordStopsTheLoadAndKeepsTheImagesBeforeIt) {
    auto& a = Open("bad.dan", {{"/one", platform::kRecordImage, Picture(2, 2)},
                               {"/broken", platform::kRecordImage, {'n', 'o', 'p', 'e'}},
                               {"/two", platform::kRecordImage, Picture(2, 2)}});
    // One of three is 33.3 + 3, shown as 36; two of three is 66.7 + 3, shown as 70. The third
    // record is not reached.
    ArchiveRecordTotal = 3;
    EXPECT_FALSE(LoadFromArchiveWithProgress(images, a, true));
    EXPECT_EQ(Names(images), (std::vector<std::string>{"/one"}));
    EXPECT_EQ(shown, (std::vector<int>{36, 70})); // the broken record was counted before it failed
}

TEST_F(ImageLoaderTest, ADamagedRecordOrAMissingArchiveLoadsNothing) {
    const auto file = dir / "damaged.dan";
    Open("damaged.dan", {{"/first", platform::kRecordImage, Picture(8, 8)}});
    std::vector<std::uint8_t> bytes;
    // Fatal on failure, because the next step indexes into the bytes.
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    // Flipping all eight bits changes the byte whatever its value was.
    bytes[20 + 4] ^= 0xFF; // inside the first record's packed stream
    ASSERT_TRUE(platform::WriteWholeFile(file, bytes));
    archive.SetFileName(file);
    EXPECT_FALSE(LoadFromArchive(images, archive));
    EXPECT_EQ(images.Count(), 0);

    archive.SetFileName(dir / "missing.dan");
    EXPECT_FALSE(LoadFromArchive(images, archive));
    EXPECT_FALSE(LoadImageRecord(images, "/first", archive, 2, 2));
}

TEST_F(ImageLoaderTest, LoadImageRecordAddsOnlyAGoodImageRecordOfThatKey) {
    auto& a = Open("single.dan", {{"/good", platform::kRecordImage, Picture(2, 1)},
                                  {"/text", platform::kRecordPlain, {'h', 'i'}},
                                  {"/junk", platform::kRecordImage, {0, 1}}});
    EXPECT_FALSE(LoadImageRecord(images, "/absent", a, 2, 2));
    EXPECT_FALSE(LoadImageRecord(images, "/text", a, 2, 2));
    EXPECT_FALSE(LoadImageRecord(images, "/junk", a, 2, 2));
    // An absent key, a plain record and an image record with unusable bytes each return false and
    // leave no half-made entry behind.
    EXPECT_EQ(images.Count(), 0);
    EXPECT_TRUE(LoadImageRecord(images, "/GOOD", a, 2, 2));
    ASSERT_EQ(images.Count(), 1);
    EXPECT_EQ(images.Item(0)->Name(), "/GOOD"); // named by the key asked for
}
