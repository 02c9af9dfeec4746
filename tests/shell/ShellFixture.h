/*
 * Creates the folders first, then points both the platform roots and GameOptions.DataFolder at
 * them, so paths resolved either way land in the same place. Put, PutText and ReadText take
 * filesystem paths, while DataFile builds the string form passed to shell calls.
 */
#pragma once
// A game folder and a data folder in a temporary place, the shell's globals reset around each test.
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/ScreenModesUnit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(GameDir());
        std::filesystem::create_directories(DataDir());
        platform::SetRootOverridesForTests(GameDir(), DataDir());
        // This must come before DataFolder is set, or the reset would wipe the folder.
        GameOptions = TGameOptions{};
        GameOptions.DataFolder = DataDir().string();
        GameResPak.Close();
        ClearIniCache();
        ResetScreenModeTables();
        DesktopWidth = ScreenWidth = 1920;
        DesktopHeight = ScreenHeight = 1080;
        DesktopBitsPerPixel = 32;
        DesktopFitKind = 0;
    }
    void TearDown() override {
        GameResPak.Close();
        ClearIniCache();
        platform::SetRootOverridesForTests({}, {});
        GameOptions = TGameOptions{};
        // Tests install lambdas that capture their local variables by reference, so the callbacks
        // must not outlive the test body.
        ApplyEnginesOffsetX = nullptr;
        ApplyEnginesOffsetY = nullptr;
        LoggingEnabled = 1;
    }

    std::filesystem::path GameDir() const { return temp.Path() / "game"; }
    std::filesystem::path DataDir() const { return temp.Path() / "data"; }
    std::string DataFile(const std::string& name) const { return GameOptions.DataFolder + "\\" + name; }

    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    // Creates missing parent folders. A failed ASSERT leaves only this function, and the calling
    // test carries on.
    void Put(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
    }
    void PutText(const std::filesystem::path& path, const std::string& utf8,
                 platform::TextEncoding encoding = platform::TextEncoding::Utf8) const {
        Put(path, platform::EncodeText(platform::Utf8ToUtf16(utf8), encoding));
    }
    // Returns UTF-8 whatever encoding was decoded; a failed read is reported and the function
    // still returns.
    std::string ReadText(const std::filesystem::path& path) const {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
        return platform::Utf16ToUtf8(platform::DecodeText(bytes));
    }

    testing_support::TempDir temp{"shell"};
};
