// The start-up text load: every text and family of a full pair of language files read from the resource
// pack, and the width of a caption as the screens measure it.
#include "engine/AsphyreFonts.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/ConstsUnit.h"
#include "shell/IniUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/TextsUnit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Language files shaped like the game's: every single key, 56 stages, 30 dialogs of two pages, 24 story
// pages, ten credits.
void WritePack(const std::filesystem::path& folder) {
    std::string text, layout;
    // Adds one section to both files under the same key: the text lines to one, the layout values
    // to the other. With lines = 2 the text section holds s0 and s1. Every key goes through here,
    // so the two files stay matched.
    const auto add = [&](const std::string& key, int lines) {
        text += "[" + key + "]\r\n";
        for (int i = 0; i < lines; ++i)
            text += "s" + std::to_string(i) + "=A line of text for the player\r\n";
        layout += "[" + key +
                  "]\r\nint=1\r\nWidth=140\r\nScale=0,8;0,8\r\nTextScale=0,9\r\nOffSet=0;22\r\n"
                  "Leading=24\r\nCentered=1\r\nSize=600;300\r\n";
    };
    for (const std::string& key : SingleTextKeys()) add(key, 1);
    // Stages per location: 4 * 2 + 8 * 3 + 6 * 4 = 56. The array needs one entry for each of the
    // 18 locations of the loop below.
    const int stages[] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
    for (int l = 0; l < 18; ++l)
        for (int s = 1; s <= stages[l]; ++s) {
            // Locations and stages count from 1 in these keys: l = 0 with s = 2 gives
            // text_Location_1_Stage2.
            const std::string p = "text_Location_" + std::to_string(l + 1) + "_Stage" + std::to_string(s);
            add(p + "_Title", 1);
            add(p + "_Text", 2);
        }
    // Unlike the stage keys, these count from 0, so the last one ends in 17.
    for (int i = 0; i < 18; ++i) {
        add("text_Map_BuildButton_" + std::to_string(i), 1);
        add("text_Map_ResMsg_BuildingTitle_" + std::to_string(i), 1);
    }
    for (int d = 0; d < 30; ++d)
        for (int p = 0; p < 2; ++p)
            add("text_tutorial_dialog_" + std::to_string(d) + "_" + std::to_string(p), 2);
    for (int s = 0; s < 8; ++s) {
        for (int p = 0; p < 3; ++p) add("text_sl_" + std::to_string(s) + "_" + std::to_string(p), 3);
        add("text_sl_Title_" + std::to_string(s), 1);
    }
    for (int n = 0; n < 10; ++n) {
        add("text_MM_Credits_Titles_" + std::to_string(n), 1);
        add("text_MM_Credits_Values_" + std::to_string(n), 2);
        add("text_Shop_Bonus_" + std::to_string(n) + "_Title", 1);
        add("text_Shop_Bonus_" + std::to_string(n) + "_Text", 2);
        // Award keys run from 1 to 10, while the other keys of this loop run from 0 to 9.
        add("text_Awards_Info_" + std::to_string(n + 1), 1);
    }
    const auto utf8 = [](const std::string& s) {
        return platform::EncodeText(platform::Utf8ToUtf16(s), platform::TextEncoding::Utf8Bom);
    };
    platform::WriteArchive(folder / "tdata.asd", platform::kPackMagic,
                           {{"Data/Lang/main.ini", platform::kRecordPlain, utf8(text)},
                            {"Data/Lang/main_val.ini", platform::kRecordPlain, utf8(layout)}});
}

void BM_LoadTexts(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-bench-XXXXXX").string();
    // A failure here returns before any global state has been changed, so the cleanup at the end
    // is not needed on this path.
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    platform::SetRootOverridesForTests(folder, folder);
    GameOptions.DataFolder = folder.string();
    WritePack(folder);
    // The pack must be written before it is opened, and it stays open through the loop because
    // LoadTexts reads from it.
    GameResPak.Open(folder / "tdata.asd");
    MainIniFileName = MainIniFile;
    MainValIniFileName = MainValIniFile;
    for (auto _ : state) {
        // Without this, the second and later iterations could be served from the cache and would
        // no longer measure reading the pack. The clearing itself is inside the timed part.
        ClearIniCache();
        LoadTexts();
        benchmark::DoNotOptimize(text_Ok_Button.Width);
    }
    // Closes the pack before its folder is deleted, then drops cached texts, path overrides and
    // options so that benchmarks run later in the same process do not see this data.
    GameResPak.Close();
    ClearIniCache();
    platform::SetRootOverridesForTests({}, {});
    GameOptions = TGameOptions{};
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadTexts)->Unit(benchmark::kMillisecond);

void BM_TextExtent(benchmark::State& state) {
    TAsphyreFonts fonts;
    TAsphyreFont font(&fonts);
    std::string xml = "<font height=\"24\">";
    // Describes the 94 printable ASCII characters 33 to 126. The space, 32, gets no item of its
    // own, although the caption contains spaces.
    for (int c = 33; c < 127; ++c)
        xml += "<item ascii=\"" + std::to_string(c) + "\" width=\"10\" height=\"20\" trailing=\"1\"/>";
    xml += "</font>";
    font.ReadDescriptor(std::vector<std::uint8_t>(xml.begin(), xml.end()));
    const std::string caption = "Do you really want#{6}to quit the game?";
    for (auto _ : state) benchmark::DoNotOptimize(font.TextExtent(caption).Width);
}
BENCHMARK(BM_TextExtent);

} // namespace
