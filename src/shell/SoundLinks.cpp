/*
 * Joins the sound code to the shell: options, log, paths, scene code and the main form's archives
 * are reached through small functions, so the sound unit need not know the form. MusicArchive and
 * SoundFxArchive return an override if one is set, and otherwise wrappers built on demand around
 * the form's archives. Log lines, messages, loading steps and close requests are also recorded in
 * one shared trace before they are passed on.
 */
#include "shell/SoundLinks.h"

#include "engine/AsphyreImages.h"
#include "engine/AsphyreSprite.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"

#include <SDL.h>

#include <memory>

bool TArchiveSoundSource::Open() {
    if (archive_.IsOpen()) return true;
    // The mode has to be set before UpdateOnce, which does the opening.
    if (readOnly_) archive_.OpenMode = platform::opReadOnly;
    return archive_.UpdateOnce();
}

int TArchiveSoundSource::RecordCount() {
    // An archive that is not open counts as empty, so callers must call Open first.
    return archive_.IsOpen() ? archive_.RecordCount() : 0;
}

std::string TArchiveSoundSource::RecordKey(int index) {
    if (index < 0 || index >= RecordCount()) return {};
    return archive_.RecordKey(index);
}

bool TArchiveSoundSource::HasRecord(const std::string& key) {
    return archive_.IsOpen() && archive_.IndexOf(key) >= 0;
}

bool TArchiveSoundSource::ReadRecord(const std::string& key, std::vector<std::uint8_t>& bytes) {
    return archive_.IsOpen() && archive_.ReadStream(key, bytes);
}

std::string TMemorySoundArchive::RecordKey(int index) {
    if (index < 0 || index >= RecordCount()) return {};
    auto it = records.begin();
    // Map iterators move one element at a time, so the cost grows with the index.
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

namespace {
TSoundArchive* musicOverride = nullptr;
TSoundArchive* soundFxOverride = nullptr;
// The main form's archives behind the interface, made when first asked for.
std::unique_ptr<TArchiveSoundSource> musicSource, soundFxSource;
TMainForm* sourcesForm = nullptr;

void MakeSources() {
    // The wrappers hold references to the form's archives, so they are rebuilt when MainForm
    // changes. Pointers handed out earlier are then invalid; ask again instead of storing them.
    // Without a form both stay null.
    if (sourcesForm == MainForm && musicSource) return;
    sourcesForm = MainForm;
    musicSource.reset();
    soundFxSource.reset();
    if (!MainForm) return;
    musicSource = std::make_unique<TArchiveSoundSource>(MainForm->MusicASDb, false);
    soundFxSource = std::make_unique<TArchiveSoundSource>(MainForm->SoundFxASDb, true);
}
} // namespace

TTrace& Trace() {
    // Created on first use, so it is ready even for a call made during static initialisation.
    static TTrace trace;
    return trace;
}

void Log(const std::string& text, int level) {
    Trace().log.push_back(text);
    WriteLog(text, level);
}

int OptionMusic() {
    return GameOptions.Music;
}
int OptionSoundFx() {
    return GameOptions.SoundFx;
}
bool OptionSndCache() {
    return GameOptions.SndCache != 0;
}
void SetOptionSndCache(bool built) {
    GameOptions.SndCache = built ? 1 : 0;
}
bool SoundOff() {
    return GameOptions.SoundOff != 0;
}
void SetSoundOff(bool off) {
    GameOptions.SoundOff = off ? 1 : 0;
}
std::filesystem::path DataFolder() {
    return GameOptions.DataFolder;
}

bool WriteGameIniOption(const std::string& key, const std::string& value) {
    return WriteIniString(GameIniFileName(), "OPTIONS", key, value);
}

std::filesystem::path GamePath(const std::string& name) {
    return platform::ResolveGamePath(name);
}
std::filesystem::path DataPath(const std::string& name) {
    return platform::ResolvePathIn(DataFolder(), name);
}

TSoundArchive* MusicArchive() {
    if (musicOverride) return musicOverride;
    MakeSources();
    return musicSource.get();
}

TSoundArchive* SoundFxArchive() {
    if (soundFxOverride) return soundFxOverride;
    MakeSources();
    return soundFxSource.get();
}

void SetArchives(TSoundArchive* music, TSoundArchive* soundFx) {
    // The pointers are stored without ownership: the caller keeps both archives alive until they
    // are replaced or reset to null.
    musicOverride = music;
    soundFxOverride = soundFx;
}

// The loading screen's shared record counter is not kept by the loader yet: the step is counted here.
void LoadingProgressStep() {
    ++Trace().loadingSteps;
    AdvanceLoadingProgress();
}

void ShowMessage(const std::string& text) {
    Trace().messages.push_back(text);
    ShowPlainMessage(text);
}

void RequestClose() {
    Trace().closeRequested = true;
    // The request is traced even when there is no form to close.
    if (MainForm) MainForm->Close();
}

int CurrentSceneCode() {
    return CurrentScene;
}
double TimeStep() {
    return ::FrameTimeStep;
}

} // namespace soundlinks
