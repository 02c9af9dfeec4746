#include "platform/Archive.h"

#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::Archive;
using platform::ArchiveEntry;

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<ArchiveEntry> SampleEntries() {
    std::vector<std::uint8_t> big(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    return {
        {"/buttons/button2ws/button_2_ws_middle", platform::kRecordImage, Bytes("pixels")},
        {"/Loading_Bg", platform::kRecordImage, big},
        {"empty.pss", platform::kRecordPlain, {}},
        {"/Städte/Überblick", platform::kRecordPlain, Bytes("non-ASCII key")},
    };
}

void Patch(const std::filesystem::path& file, std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    ASSERT_TRUE(platform::WriteWholeFile(file, bytes));
}

std::uint64_t DirectoryOffset(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[12 + i];
    return v;
}

class ArchiveTest : public ::testing::Test {
protected:
    testing_support::TempDir dir{"archive"};
};

TEST_F(ArchiveTest, RoundTripKeepsOrderKindsAndBytes) {
    const auto file = dir / "Data" / "Graphic" / "Main.dan";
    const auto entries = SampleEntries();
    ASSERT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic, entries));

    Archive archive;
    archive.SetFileName(file);
    ASSERT_TRUE(archive.Update());
    ASSERT_EQ(archive.RecordCount(), static_cast<int>(entries.size()));
    for (int i = 0; i < archive.RecordCount(); ++i) {
        const auto& e = entries[static_cast<std::size_t>(i)];
        EXPECT_EQ(archive.RecordKey(i), e.key);
        EXPECT_EQ(archive.RecordType(i), e.kind);
        std::vector<std::uint8_t> read;
        ASSERT_TRUE(archive.ReadStream(e.key, read)) << e.key;
        EXPECT_EQ(read, e.bytes) << e.key;
    }
}

TEST_F(ArchiveTest, LookupIgnoresCaseAndOutOfRangeIsReported) {
    const auto file = dir / "a.dan";
    ASSERT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic, SampleEntries()));
    Archive archive;
    archive.SetFileName(file);
    ASSERT_TRUE(archive.UpdateOnce());
    EXPECT_EQ(archive.IndexOf("/loading_bg"), 1);
    EXPECT_EQ(archive.IndexOf("/LOADING_BG"), 1);
    EXPECT_EQ(archive.IndexOf("loading_bg"), -1); // the "/" belongs to the key
    EXPECT_EQ(archive.IndexOf(""), -1);
    for (int bad : {-1, 4, 1000}) {
        EXPECT_EQ(archive.RecordKey(bad), "[invalid-record-#]");
        EXPECT_EQ(archive.RecordType(bad), 0);
    }
    std::vector<std::uint8_t> read{1};
    EXPECT_FALSE(archive.ReadStream("/missing", read));
    EXPECT_TRUE(read.empty());
}

TEST_F(ArchiveTest, SameInputGivesSameBytes) {
    std::vector<std::uint8_t> first, second;
    ASSERT_TRUE(platform::BuildArchive(platform::kPackMagic, SampleEntries(), first));
    ASSERT_TRUE(platform::BuildArchive(platform::kPackMagic, SampleEntries(), second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "KPAK");

    // Many records (packed on several threads) keep their order and bytes.
    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 64; ++i)
        many.push_back({"/r" + std::to_string(i), 1 + i % 2, std::vector<std::uint8_t>(1000 + i * 37, i)});
    ASSERT_TRUE(platform::BuildArchive(platform::kArchiveMagic, many, first));
    ASSERT_TRUE(platform::BuildArchive(platform::kArchiveMagic, many, second));
    EXPECT_EQ(first, second);
    ASSERT_TRUE(platform::WriteWholeFile(dir / "many.dan", first));
    Archive archive;
    archive.SetFileName(dir / "many.dan");
    ASSERT_TRUE(archive.Update());
    ASSERT_EQ(archive.RecordCount(), 64);
    std::vector<std::uint8_t> read;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(archive.RecordKey(i), many[i].key);
        ASSERT_TRUE(archive.ReadRecord(i, read));
        EXPECT_EQ(read, many[i].bytes);
    }
}

TEST_F(ArchiveTest, WriterRejectsBadInput) {
    struct Case {
        const char* name;
        std::string magic;
        std::vector<ArchiveEntry> entries;
    };
    const std::vector<Case> cases = {
        {"duplicate key ignoring case", "KDAN", {{"/a", 2, {}}, {"/A", 2, {}}}},
        {"empty key", "KDAN", {{"", 2, {}}}},
        {"unknown kind", "KDAN", {{"/a", 3, {}}}},
        {"key too long", "KDAN", {{std::string(70000, 'k'), 2, {}}}},
        {"bad magic", "KDA", {{"/a", 2, {}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(platform::BuildArchive(c.magic, c.entries, out)) << c.name;
        EXPECT_FALSE(platform::WriteArchive(dir / "bad.dan", c.magic, c.entries)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "bad.dan")) << c.name;
    }
}

TEST_F(ArchiveTest, DamagedRecordFailsToReadOthersStillRead) {
    const auto file = dir / "d.dan";
    ASSERT_TRUE(
        platform::WriteArchive(file, platform::kArchiveMagic,
                               {{"/first", 1, Bytes("first record")}, {"/second", 2, Bytes("second")}}));
    // Flip a byte in the middle of the first record's zlib stream.
    Patch(file, 20 + 5, 0xFF);
    Archive archive;
    archive.SetFileName(file);
    ASSERT_TRUE(archive.Update());
    std::vector<std::uint8_t> read;
    EXPECT_FALSE(archive.ReadStream("/first", read));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(archive.ReadStream("/second", read));
    EXPECT_EQ(read, Bytes("second"));
}

TEST_F(ArchiveTest, CrcMismatchIsDamage) {
    const auto file = dir / "c.dan";
    ASSERT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic, {{"/k", 2, Bytes("payload")}}));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    Patch(file, bytes.size() - 1, bytes.back() ^ 0x01); // last byte of the stored CRC
    Archive archive;
    archive.SetFileName(file);
    ASSERT_TRUE(archive.Update());
    std::vector<std::uint8_t> read;
    EXPECT_FALSE(archive.ReadStream("/k", read));
}

TEST_F(ArchiveTest, EveryTruncationFailsCleanly) {
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(platform::BuildArchive(platform::kArchiveMagic,
                                       {{"/a", 1, Bytes("alpha alpha")}, {"/b", 2, Bytes("beta")}}, whole));
    const auto file = dir / "t.dan";
    for (std::size_t size = 0; size < whole.size(); ++size) {
        ASSERT_TRUE(platform::WriteWholeFile(file, std::span(whole.data(), size)));
        Archive archive;
        archive.OpenMode = platform::opReadOnly;
        archive.SetFileName(file);
        EXPECT_FALSE(archive.Update()) << "size " << size;
        EXPECT_EQ(archive.RecordCount(), 0);
        std::vector<std::uint8_t> read;
        EXPECT_FALSE(archive.ReadStream("/a", read));
    }
}

TEST_F(ArchiveTest, LyingDirectoryIsRejected) {
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(platform::BuildArchive(platform::kArchiveMagic, {{"/a", 1, Bytes("alpha")}}, whole));
    const std::size_t dirAt = static_cast<std::size_t>(DirectoryOffset(whole));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    const std::size_t entry = dirAt + 2 + 2; // after the key length and the key "/a"
    const std::vector<Case> cases = {
        {"magic", 0, 'X'},
        {"version", 4, 9},
        {"record count too high", 8, 200},
        {"directory offset beyond the end", 19, 0x7F},
        {"key length beyond the directory", dirAt + 1, 0x40},
        {"raw size far beyond what zlib can give", entry + 1 + 3, 0x7F},
        {"packed size beyond the directory", entry + 5 + 3, 0x10},
        {"record offset beyond the directory", entry + 9 + 7, 0x01},
    };
    const auto file = dir / "l.dan";
    for (const auto& c : cases) {
        auto bytes = whole;
        bytes[c.at] = c.value;
        ASSERT_TRUE(platform::WriteWholeFile(file, bytes));
        Archive archive;
        archive.SetFileName(file);
        EXPECT_FALSE(archive.Update()) << c.name;
        EXPECT_EQ(archive.RecordCount(), 0) << c.name;
    }
}

TEST_F(ArchiveTest, MissingFileIsCreatedOnlyInUpdateMode) {
    Archive readOnly;
    readOnly.OpenMode = platform::opReadOnly;
    readOnly.SetFileName(dir / "ro.dan");
    EXPECT_FALSE(readOnly.Update());
    EXPECT_FALSE(std::filesystem::exists(dir / "ro.dan"));

    Archive update;
    update.SetFileName(dir / "Data" / "_ext_SS.dan");
    ASSERT_TRUE(update.Update());
    EXPECT_TRUE(std::filesystem::exists(dir / "Data" / "_ext_SS.dan"));
    EXPECT_EQ(update.RecordCount(), 0);
}

TEST_F(ArchiveTest, WriteStreamAppendsOrReplacesInPlaceAndSurvivesReopen) {
    Archive archive;
    archive.SetFileName(dir / "w.dan");
    ASSERT_TRUE(archive.WriteStream("/one", Bytes("1"), 1));
    ASSERT_TRUE(archive.WriteStream("/two", Bytes("2"), 2));
    ASSERT_TRUE(archive.WriteStream("/ONE", Bytes("uno"), 2));
    EXPECT_EQ(archive.RecordCount(), 2);

    Archive reopened;
    reopened.SetFileName(dir / "w.dan");
    ASSERT_TRUE(reopened.Update());
    ASSERT_EQ(reopened.RecordCount(), 2);
    EXPECT_EQ(reopened.RecordKey(0), "/ONE");
    EXPECT_EQ(reopened.RecordType(0), 2);
    EXPECT_EQ(reopened.RecordKey(1), "/two");
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(reopened.ReadStream("/one", read));
    EXPECT_EQ(read, Bytes("uno"));
    ASSERT_TRUE(reopened.ReadStream("/two", read));
    EXPECT_EQ(read, Bytes("2"));
}

TEST_F(ArchiveTest, ReadOnlyArchiveRefusesWrites) {
    ASSERT_TRUE(platform::WriteArchive(dir / "r.dan", platform::kArchiveMagic, {{"/a", 2, Bytes("a")}}));
    Archive archive;
    archive.OpenMode = platform::opReadOnly;
    archive.SetFileName(dir / "r.dan");
    ASSERT_TRUE(archive.Update());
    EXPECT_FALSE(archive.WriteStream("/b", Bytes("b"), 2));
    EXPECT_EQ(archive.RecordCount(), 1);
}

TEST_F(ArchiveTest, SettingFileNameCloses) {
    ASSERT_TRUE(platform::WriteArchive(dir / "x.dan", platform::kArchiveMagic, {{"/a", 2, Bytes("a")}}));
    Archive archive;
    archive.SetFileName(dir / "x.dan");
    ASSERT_TRUE(archive.Update());
    archive.SetFileName(dir / "x.dan");
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.RecordCount(), 0);
    EXPECT_TRUE(archive.UpdateOnce());
    EXPECT_EQ(archive.RecordCount(), 1);
}

TEST_F(ArchiveTest, PackMagicIsCheckedByKind) {
    ASSERT_TRUE(platform::WriteArchive(dir / "tdata.asd", platform::kPackMagic, {{"Data/a.ini", 2, {}}}));
    Archive asArchive; // a KDAN reader does not take a pack
    asArchive.SetFileName(dir / "tdata.asd");
    EXPECT_FALSE(asArchive.Update());
}

TEST_F(ArchiveTest, ResourcePackFindsGamePaths) {
    const auto file = dir / "tdata.asd";
    ASSERT_TRUE(platform::WriteArchive(
        file, platform::kPackMagic,
        {{"Data/Lang/main.ini", 2, Bytes("[a]\r\nb=1\r\n")}, {"Data/Lang/main_val.ini", 2, Bytes("[v]")}}));
    platform::ResourcePack pack;
    EXPECT_FALSE(pack.FileExists("Data/Lang/main.ini")); // not open yet
    ASSERT_TRUE(pack.Open(file));
    for (const char* name :
         {"Data\\Lang\\main.ini", "data/lang/MAIN.INI", "\\Data\\Lang\\main.ini", "Data//Lang\\\\main.ini"}) {
        EXPECT_TRUE(pack.FileExists(name)) << name;
        std::vector<std::uint8_t> read;
        EXPECT_TRUE(pack.ReadFile(name, read)) << name;
        EXPECT_EQ(read, Bytes("[a]\r\nb=1\r\n")) << name;
    }
    EXPECT_FALSE(pack.FileExists("Data\\Lang\\other.ini"));
    EXPECT_FALSE(pack.FileExists("Lang\\main.ini"));
}

TEST_F(ArchiveTest, ResourcePackReplacesAndAddsEntries) {
    const auto file = dir / "tdata.asd";
    ASSERT_TRUE(platform::WriteArchive(
        file, platform::kPackMagic,
        {{"Data/Lang/main.ini", 2, Bytes("old main")}, {"Data/Lang/main_val.ini", 2, Bytes("old val")}}));
    platform::ResourcePack pack;
    ASSERT_TRUE(pack.Open(file));
    ASSERT_TRUE(pack.ReplaceEntries(
        {{"Data\\Lang\\main.ini", Bytes("new main")}, {"Data\\Lang\\extra.ini", Bytes("added")}}));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(pack.ReadFile("Data\\Lang\\main.ini", read));
    EXPECT_EQ(read, Bytes("new main"));
    ASSERT_TRUE(pack.ReadFile("Data\\Lang\\main_val.ini", read));
    EXPECT_EQ(read, Bytes("old val"));
    ASSERT_TRUE(pack.ReadFile("data/lang/extra.ini", read));
    EXPECT_EQ(read, Bytes("added"));
    EXPECT_EQ(pack.Records().RecordKey(2), "Data/Lang/extra.ini");

    platform::ResourcePack reopened;
    ASSERT_TRUE(reopened.Open(file));
    ASSERT_TRUE(reopened.ReadFile("data/lang/main.ini", read));
    EXPECT_EQ(read, Bytes("new main"));
    EXPECT_EQ(reopened.Records().RecordKey(0), "Data/Lang/main.ini");
}

} // namespace
