/*
 * Whole-file reads and writes are tried in a fresh temporary folder. A write puts its content in a
 * temporary file and then renames that over the target, and a test hook called between the two
 * steps can stop it there.
 */
#include "platform/Files.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class FilesTest : public ::testing::Test {
protected:
    // The hook outlives a single test and may capture that test's locals by reference, so an empty
    // one is put back each time.
    void TearDown() override { platform::SetBeforeRenameHookForTests({}); }
    testing_support::TempDir dir{"files"};
};

TEST_F(FilesTest, WriteReplacesWholeContentAndLeavesNoTemporaryFile) {
    const auto file = dir / "game.ini";
    ASSERT_TRUE(platform::WriteWholeFile(file, std::string("a long first content")));
    // Shorter than the first content, so any bytes left over from the old file would show in the
    // comparison.
    ASSERT_TRUE(platform::WriteWholeFile(file, std::string("short")));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(platform::ReadWholeFile(file, read));
    EXPECT_EQ(read, Bytes("short"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, WriteInterruptedBeforeRenameLeavesOldFileIntact) {
    const auto file = dir / "lprof.ini";
    ASSERT_TRUE(platform::WriteWholeFile(file, std::string("old")));
    std::filesystem::path seenTemp;
    // Returning false makes the write stop before the rename, as if the program had ended there.
    platform::SetBeforeRenameHookForTests([&](const std::filesystem::path& temp) {
        seenTemp = temp;
        // The new content is complete in the temporary file at this point.
        std::vector<std::uint8_t> pending;
        EXPECT_TRUE(platform::ReadWholeFile(temp, pending));
        EXPECT_EQ(pending, Bytes("new content"));
        return false;
    });
    EXPECT_FALSE(platform::WriteWholeFile(file, std::string("new content")));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(platform::ReadWholeFile(file, read));
    EXPECT_EQ(read, Bytes("old"));
    // The temporary file must share the target's folder, because a rename cannot cross file
    // systems.
    EXPECT_EQ(seenTemp.parent_path(), dir.Path());
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
    // Starts with content to show that a failed read empties the buffer instead of leaving old
    // bytes.
    std::vector<std::uint8_t> read{1, 2, 3};
    EXPECT_FALSE(platform::ReadWholeFile(dir / "missing", read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(platform::ReadWholeFile(dir.Path(), read)); // a folder is not a file
    EXPECT_FALSE(platform::WriteWholeFile(dir / "no-such-folder" / "x.ini", std::string("x")));
}

TEST_F(FilesTest, EmptyFileRoundTrips) {
    const auto file = dir / "empty";
    ASSERT_TRUE(platform::WriteWholeFile(file, std::string()));
    // The stale byte 9 must be gone after a successful read of nothing.
    std::vector<std::uint8_t> read{9};
    ASSERT_TRUE(platform::ReadWholeFile(file, read));
    EXPECT_TRUE(read.empty());
}

} // namespace
