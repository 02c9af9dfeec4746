#include "shell/SoundLinks.h"

#include <cstdio>

std::string TMemorySoundArchive::RecordKey(int index) {
    if (index < 0 || index >= RecordCount()) return {};
    auto it = records.begin();
    std::advance(it, index);
    return it->first;
}

bool TMemorySoundArchive::ReadRecord(const std::string& key, std::vector<std::uint8_t>& bytes) {
    const auto it = records.find(key);
    if (it == records.end()) return false;
    bytes = it->second;
    return true;
}

namespace soundlinks {

TStandIn& StandIn() {
    static TStandIn state;
    return state;
}

void Log(const std::string& text, int) {
    StandIn().log.push_back(text);
}
int OptionMusic() {
    return StandIn().music;
}
int OptionSoundFx() {
    return StandIn().soundFx;
}
bool OptionSndCache() {
    return StandIn().sndCache;
}
void SetOptionSndCache(bool built) {
    StandIn().sndCache = built;
}
bool SoundOff() {
    return StandIn().soundOff;
}
void SetSoundOff(bool off) {
    StandIn().soundOff = off;
}
std::filesystem::path DataFolder() {
    return StandIn().dataFolder;
}

bool WriteGameIniOption(const std::string& key, const std::string& value) {
    if (!StandIn().iniWritable) return false;
    StandIn().iniWrites[key] = value;
    return true;
}

std::filesystem::path ExeFolder() {
    return StandIn().exeFolder;
}
TSoundArchive* MusicArchive() {
    return StandIn().musicArchive;
}
TSoundArchive* SoundFxArchive() {
    return StandIn().soundFxArchive;
}
void LoadingProgressStep() {
    ++StandIn().loadingSteps;
}
void ShowMessage(const std::string& text) {
    StandIn().messages.push_back(text);
}
void RequestClose() {
    StandIn().closeRequested = true;
}
int CurrentSceneCode() {
    return StandIn().scene;
}
double FrameTimeStep() {
    return 0.1;
}

} // namespace soundlinks
