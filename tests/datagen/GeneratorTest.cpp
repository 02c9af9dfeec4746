/*
 * Tests output collected in a Context and put on disk by WriteOutput. One test reads archives, a
 * resource pack and a plain file back from a temporary folder; the other checks that a name added
 * twice makes WriteOutput return false.
 */
#include "datagen/Generator.h"

#include "platform/Archive.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace datagen;

TEST(Generator, WritesFilesAndArchivesInKeyOrderAndEmptyArchivesToo) {
    testing_support::TempDir dir("datagen-out");
    Context context(dir.Path(), dir / "sources");
    // Added as /b then /a, so that reading /a at index 0 proves the records are sorted by key.
    context.AddRecord("Data/Graphic/x.dan", "/b", 2, {2});
    context.AddRecord("Data/Graphic/x.dan", "/a", 2, {1});
    // Declaring an archive is enough to have it written, even with no records.
    context.DeclareArchive("Data/Graphic/empty.dan");
    context.AddRecord("tdata.asd", "Data/Lang/main.ini", 2, {'[', ']'});
    context.WriteText("Data/readme.txt", "hello");
    ASSERT_TRUE(WriteOutput(context));

    platform::Archive x;
    x.OpenMode = platform::opReadOnly;
    x.SetFileName(dir / "Data/Graphic/x.dan");
    ASSERT_TRUE(x.Update());
    ASSERT_EQ(x.RecordCount(), 2);
    EXPECT_EQ(x.RecordKey(0), "/a");
    EXPECT_EQ(x.RecordKey(1), "/b");
    platform::Archive empty;
    empty.OpenMode = platform::opReadOnly;
    empty.SetFileName(dir / "Data/Graphic/empty.dan");
    ASSERT_TRUE(empty.Update());
    EXPECT_EQ(empty.RecordCount(), 0);
    platform::ResourcePack pack;
    ASSERT_TRUE(pack.Open(dir / "tdata.asd"));
    // The pack finds a key stored with forward slashes when asked with backslashes.
    EXPECT_TRUE(pack.FileExists("Data\\Lang\\main.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Data/readme.txt"));
}

TEST(Generator, ANameProducedTwiceRefusesTheOutput) {
    testing_support::TempDir dir("datagen-twice");
    Context records(dir / "a", dir.Path());
    records.AddRecord("Data/Graphic/x.dan", "/a", 2, {1});
    records.AddRecord("Data/Graphic/x.dan", "/a", 2, {2});
    // A repeated record already marks the context as failed before any output is attempted.
    EXPECT_TRUE(records.Failed());
    EXPECT_FALSE(WriteOutput(records));

    Context files(dir / "b", dir.Path());
    files.WriteText("Data/x.ini", "1");
    files.WriteText("Data/x.ini", "2");
    EXPECT_FALSE(WriteOutput(files));
}
