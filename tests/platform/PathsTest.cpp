/*
 * Game paths written in Windows style are turned into real paths on a case-sensitive file system,
 * and the program and data folders are worked out from overrides or the environment. The resolve
 * tests share a small tree with mixed-case names and compare results with the spelling on disk.
 * Overrides and environment variables are process-wide, so each test puts them back.
 */
#include "platform/Paths.h"

#include "platform/Files.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope of a test and restores it afterwards.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, as the pointer from getenv may no
    // longer hold after setenv. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    // Empty means the variable was not set before, which is not the same as set to an empty
    // string.
    std::optional<std::string> old_;
};

TEST(NormaliseGamePath, TurnsBackslashesAndCollapsesRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"Data\\Levels\\Locations.ini", "Data/Levels/Locations.ini"},
        {"C:\\Users\\x\\\\Data\\_ext_SS.dan", "C:/Users/x/Data/_ext_SS.dan"},
        {"/home/p//Data\\\\_ext_SS.dan", "/home/p/Data/_ext_SS.dan"},
        {"\\Data\\a.ini", "/Data/a.ini"},
        {"", ""},
        {"plain.ini", "plain.ini"},
    };
    // Runs shrink to one slash even when they mix both kinds, and a leading separator stays, so an
    // absolute path remains absolute.
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::NormaliseGamePath(in), out) << in;
}

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "Data" / "Graphic");
        fs::create_directories(dir / "Data" / "Levels");
        ASSERT_TRUE(platform::WriteWholeFile(dir / "Data" / "Graphic" / "Main.dan", std::string("m")));
        ASSERT_TRUE(platform::WriteWholeFile(dir / "Data" / "Levels" / "Locations.ini", std::string("l")));
    }
    testing_support::TempDir dir{"paths"};
};

TEST_F(ResolveTest, FindsFilesWhateverTheCase) {
    const fs::path main = dir / "Data" / "Graphic" / "Main.dan";
    for (const char* name : {"Data\\Graphic\\Main.dan", "Data\\Graphic\\main.dan", "data/GRAPHIC/MAIN.DAN",
                             "Data//Graphic\\\\main.dan"})
        EXPECT_EQ(platform::ResolvePathIn(dir.Path(), name), main) << name;
    // An absolute name ignores the base.
    const std::string absolute = (dir.Path() / "DATA" / "levels" / "locations.INI").string();
    // The base does not exist, so the file can be found only if the base is left out.
    EXPECT_EQ(platform::ResolvePathIn("/nonexistent", absolute), dir / "Data" / "Levels" / "Locations.ini");
}

TEST_F(ResolveTest, MissingFileKeepsItsNameUnderTheFoldersFound) {
    // Both folders are matched and take their spelling from disk, "data" becoming "Data"; the
    // missing last part keeps the spelling asked for.
    EXPECT_EQ(platform::ResolvePathIn(dir.Path(), "data\\graphic\\_ext_SS.dan"),
              dir / "Data" / "Graphic" / "_ext_SS.dan");
    // Here "Sound" is already missing, so that part and everything after it are added as given.
    EXPECT_EQ(platform::ResolvePathIn(dir.Path(), "Data\\Sound\\MusicData.dan"),
              dir / "Data" / "Sound" / "MusicData.dan");
}

TEST_F(ResolveTest, ExactSpellingWinsOverOtherCases) {
    // Adds a second file whose name differs from Main.dan in case alone, which needs a
    // case-sensitive file system. Either would match when case is ignored, so the exact name has
    // to be tried first.
    ASSERT_TRUE(platform::WriteWholeFile(dir / "Data" / "Graphic" / "main.dan", std::string("lower")));
    EXPECT_EQ(platform::ResolvePathIn(dir.Path(), "Data\\Graphic\\main.dan"),
              dir / "Data" / "Graphic" / "main.dan");
    EXPECT_EQ(platform::ResolvePathIn(dir.Path(), "Data\\Graphic\\Main.dan"),
              dir / "Data" / "Graphic" / "Main.dan");
}

TEST_F(ResolveTest, RootOverridesMoveBothFolders) {
    platform::SetRootOverridesForTests(dir.Path(), dir / "appdata");
    EXPECT_EQ(platform::ExecutableFolder(), dir.Path());
    EXPECT_EQ(platform::ApplicationDataFolder(), dir / "appdata");
    EXPECT_EQ(platform::ResolveGamePath("data\\levels\\locations.ini"),
              dir / "Data" / "Levels" / "Locations.ini");
    // Empty paths switch the overrides off again, and the folder is once more found from the
    // running program.
    platform::SetRootOverridesForTests({}, {});
    EXPECT_NE(platform::ExecutableFolder(), dir.Path());
    EXPECT_TRUE(platform::ExecutableFolder().is_absolute());
}

TEST(ApplicationDataFolder, FollowsXdgThenHome) {
    {
        // The block ends the variable's scope, so the next case starts from the original
        // environment.
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(platform::ApplicationDataFolder(), fs::path("/x/data/Harlowen/Morrowlark/Kelvaro"));
    }
    {
        // A relative value counts as not set, as the XDG rules ask, so the folder comes from HOME
        // plus .local/share.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/p");
        EXPECT_EQ(platform::ApplicationDataFolder(),
                  fs::path("/home/p/.local/share/Harlowen/Morrowlark/Kelvaro"));
    }
    {
        // With the variable removed, the same fallback to HOME applies.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/q");
        EXPECT_EQ(platform::ApplicationDataFolder(),
                  fs::path("/home/q/.local/share/Harlowen/Morrowlark/Kelvaro"));
    }
}

} // namespace
