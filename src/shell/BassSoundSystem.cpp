/*
 * Keeps a list of music tracks read from an archive and passes playback requests on to
 * platform::Audio() by handle. LoadArchive empties the list and sends each record with a known
 * extension through LoadRecord, which appends a TSoundData that owns its mixer handle. Later calls
 * name a track by index, and most look it up through At, which gives null for an unusable index.
 * Failures are reported through OnError if a handler is set.
 */
#include "shell/BassSoundSystem.h"

#include "platform/Audio.h"

#include <algorithm>
#include <cctype>
#include <exception>

std::unique_ptr<TBassSoundSystem> SoundSystem;

namespace {
// The code reported for a record the decoder refuses (the library's "unsupported file format").
constexpr int kErrorFileFormat = 41;
} // namespace

// The handle must already be stored when SetVolume runs, since that call sends the volume and a
// centred pan to the mixer.
TSoundData::TSoundData(std::uint32_t handle, int volume, std::uint8_t soundClass, std::string name, int index)
    : Handle(handle), Name(std::move(name)), Index(index), SoundClass(soundClass) {
    SetVolume(volume);
}

// Releases the mixer's stream. Copying is disabled, so no second object can release the same
// handle.
TSoundData::~TSoundData() {
    if (Handle) platform::Audio().FreeMusic(Handle);
}

bool TSoundData::Play(bool looped) {
    // The end of a looped stream rewinds it inside the mixer, without a gap.
    platform::Audio().SetMusicLooped(Handle, looped);
    return platform::Audio().PlayMusic(Handle);
}

void TSoundData::Stop() {
    platform::Audio().StopMusic(Handle);
}

bool TSoundData::IsActive() {
    return platform::Audio().IsMusicActive(Handle);
}

// Asks the mixer rather than returning the Volume field.
int TSoundData::GetVolume() {
    return platform::Audio().MusicVolume(Handle);
}

// Always sends pan 0, so a caller who wants both must call SetPan after SetVolume.
void TSoundData::SetVolume(int volume) {
    Volume = std::clamp(volume, 0, 100);
    platform::Audio().SetMusicAttributes(Handle, Volume, 0);
}

// The mixer takes volume and pan together, so the current volume is read back and sent again.
void TSoundData::SetPan(int pan) {
    platform::Audio().SetMusicAttributes(Handle, GetVolume(), std::clamp(pan, -100, 100));
}

TBassSoundSystem::TBassSoundSystem() = default;

TBassSoundSystem::~TBassSoundSystem() {
    FreeSounds();
}

void TBassSoundSystem::ReportError(const std::string& text) {
    if (OnError) OnError(*this, text);
}

// Looks only at the text from the last dot, ignoring case: "Theme.ogg" gives 3. A key without a
// dot or with an unknown extension gives 0, which the loaders skip.
std::uint8_t TBassSoundSystem::ClassOfFile(const std::string& key) {
    const auto dot = key.find_last_of('.');
    if (dot == std::string::npos) return 0;
    std::string ext = key.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* tracker : {".MOD", ".XM", ".S3M", ".MTM", ".UMX", ".MO3", ".IT"})
        if (ext == tracker) return 1;
    if (ext == ".MP3") return 2;
    if (ext == ".OGG") return 3;
    if (ext == ".WAV") return 4;
    return 0;
}

// Returns false without a report when the archive does not open, the key is missing or the
// extension is unknown. Read and decode failures, and exceptions, go to ReportError.
bool TBassSoundSystem::LoadRecord(const std::string& key, TSoundArchive& archive) {
    if (!archive.Open() || !archive.HasRecord(key)) return false;
    try {
        const std::uint8_t soundClass = ClassOfFile(key);
        if (soundClass == 0) return false;
        // The bytes stay in memory for the whole run: the stream plays from them.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        if (!archive.ReadRecord(key, *bytes)) {
            ReportError("Unable to load sound " + key + ". the record cannot be read");
            return false;
        }
        std::uint32_t handle = 0;
        int error = kErrorFileFormat;
        // Classes 1, 2 and 4 never reach the decoder; their handle stays 0, so "title.mp3" is
        // reported with code 41.
        if (soundClass == 3) {
            handle = platform::Audio().LoadMusic(std::move(bytes), &error);
            if (handle == 0) error = kErrorFileFormat;
        }
        if (handle == 0) {
            ReportError("Unable to load sound " + key + " - BASS errocode " + std::to_string(error));
            return false;
        }
        Sounds.push_back(std::make_unique<TSoundData>(handle, 100, soundClass, key, Count));
        // The handler receives a copy it may change; the name stored in Sounds stays the record
        // key.
        std::string name = key;
        if (OnLoad) OnLoad(*this, Count, name);
        // Raised only after OnLoad, so At does not yet find the new track while the handler runs.
        ++Count;
        return true;
    } catch (const std::exception& e) {
        ReportError("Unable to load sound " + key + ". " + e.what());
        return false;
    }
}

bool TBassSoundSystem::LoadArchive(TSoundArchive& archive, bool showProgress) {
    if (!archive.Open()) return false;
    // Comes after the archive has opened, so a failed open leaves the loaded tracks in place.
    FreeSounds();
    bool result = false;
    const int n = archive.RecordCount();
    for (int i = 0; i < n; ++i) {
        if (showProgress) soundlinks::LoadingProgressStep();
        const std::string key = archive.RecordKey(i);
        // Skipped records use up no index: with "a.txt" before "b.ogg", the latter becomes sound 0
        // if it loads.
        if (ClassOfFile(key) != 0) result = LoadRecord(key, archive);
    }
    return result;
}

// Destroying the entries frees their mixer handles; pointers to them are invalid afterwards and
// numbering restarts at 0.
void TBassSoundSystem::FreeSounds() {
    Sounds.clear();
    Count = 0;
}

// Checks Count as well as the list's size, because both are public and can differ during a load.
TSoundData* TBassSoundSystem::At(int index) {
    if (index < 0 || index >= Count || index >= static_cast<int>(Sounds.size())) return nullptr;
    TSoundData* s = Sounds[static_cast<std::size_t>(index)].get();
    return s && s->Handle ? s : nullptr;
}

void TBassSoundSystem::Play(int index, bool looped) {
    TSoundData* s = At(index);
    if (!s || !s->Play(looped)) {
        // Only an index with an entry in Sounds has a name to report; any other is ignored
        // silently.
        if (index >= 0 && index < static_cast<int>(Sounds.size()))
            ReportError("Unable to play sound " + Sounds[static_cast<std::size_t>(index)]->Name);
    }
}

void TBassSoundSystem::Stop(int index) {
    if (TSoundData* s = At(index)) s->Stop();
}

bool TBassSoundSystem::IsPlaying(int index) {
    TSoundData* s = At(index);
    return s && s->IsActive();
}

std::uint32_t TBassSoundSystem::GetPosition(int index) {
    TSoundData* s = At(index);
    return s ? static_cast<std::uint32_t>(platform::Audio().MusicPosition(s->Handle)) : 0;
}

// Compares the whole record key, case included, and takes the first match. A result of 0 can mean
// an unknown name or a track at its start.
std::uint32_t TBassSoundSystem::GetPositionByName(const std::string& name) {
    for (int i = 0; i < Count; ++i)
        if (Sounds[static_cast<std::size_t>(i)]->Name == name) return GetPosition(i);
    return 0;
}

void TBassSoundSystem::SetPosition(int index, std::uint32_t position) {
    if (TSoundData* s = At(index)) platform::Audio().SetMusicPosition(s->Handle, position);
}

void TBassSoundSystem::SetVolume(int index, int volume) {
    if (TSoundData* s = At(index)) s->SetVolume(volume);
}

void TBassSoundSystem::SetPan(int index, int pan) {
    if (TSoundData* s = At(index)) s->SetPan(pan);
}

// Checks the list's size and not Count, so it also works for the new track inside an OnLoad
// handler.
std::string TBassSoundSystem::GetSoundName(int index) {
    if (index < 0 || index >= static_cast<int>(Sounds.size())) return {};
    return Sounds[static_cast<std::size_t>(index)]->Name;
}
