#include "shell/TextsUnit.h"

#include "shell/IniUnit.h"

std::string MainIniFileName;
std::string MainValIniFileName;
TASTextArray text_application_title;
TASTextArray text_version;
TASTextArray text_default_name;
TASTextMessage text_msg_Error_ProfileVersion;
TASTextMessage text_msg_AYS_ExitGame;
TASTextMessage text_msg_Error_ProfileLoading;
TASTextMessage text_msg_Error_DeleteProfile;

namespace {

// Lines "s0", "s1", ... until the first missing one.
bool ReadTextLines(TASTextArray& record, const std::string& key, const std::string& file) {
    std::vector<std::string> lines;
    for (int i = 0;; ++i) {
        const std::string value = ReadIniString(file, key, "s" + std::to_string(i));
        if (value == "ini error") break;
        lines.push_back(value);
    }
    if (lines.empty()) return false;
    record.Lines = std::move(lines);
    return true;
}

} // namespace

void LoadTitleAndVersionTexts(const std::string& file, int mode) {
    if (mode != 0) return; // the two records have no layout values
    ReadTextLines(text_application_title, "text_application_title", file);
    ReadTextLines(text_version, "text_version", file);
}

void LoadTexts() {}

std::string LoadingInGameMessageText() {
    return {};
}
