#pragma once
// What the sound unit needs from the rest of the shell, in one place: the log, the options it reads and
// writes, the archives it loads from, the loading screen, the message box, the main form's close, the
// scene code and the time step.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Archive;
}

// Read access to one ".dan" archive of sounds.
class TSoundArchive {
public:
    virtual ~TSoundArchive() = default;
    // Opens the archive once (later calls answer the first result).
    virtual bool Open() = 0;
    virtual int RecordCount() = 0;
    virtual std::string RecordKey(int index) = 0;
    virtual bool HasRecord(const std::string& key) = 0;
    virtual bool ReadRecord(const std::string& key, std::vector<std::uint8_t>& bytes) = 0;
};

// An archive file of the game (TASDb); opened read-only when asked to.
class TArchiveSoundSource final : public TSoundArchive {
public:
    TArchiveSoundSource(platform::Archive& archive, bool readOnly) : archive_(archive), readOnly_(readOnly) {}
    bool Open() override;
    int RecordCount() override;
    std::string RecordKey(int index) override;
    bool HasRecord(const std::string& key) override;
    bool ReadRecord(const std::string& key, std::vector<std::uint8_t>& bytes) override;

private:
    platform::Archive& archive_;
    bool readOnly_;
};

// An archive held in memory, records in key order (for tools and tests).
class TMemorySoundArchive final : public TSoundArchive {
public:
    bool opens = true;
    std::map<std::string, std::vector<std::uint8_t>> records;

    bool Open() override { return opens; }
    int RecordCount() override { return static_cast<int>(records.size()); }
    std::string RecordKey(int index) override;
    bool HasRecord(const std::string& key) override { return records.count(key) != 0; }
    bool ReadRecord(const std::string& key, std::vector<std::uint8_t>& bytes) override;
};

namespace soundlinks {

// WriteLog (text, level 0 plain or 1 timed).
void Log(const std::string& text, int level);

// `GameOptions`: Music and SoundFx (0..10), SndCache, SoundOff, the data folder.
int OptionMusic();
int OptionSoundFx();
bool OptionSndCache();
void SetOptionSndCache(bool built);
bool SoundOff();
void SetSoundOff(bool off);
std::filesystem::path DataFolder();
// WriteIniString (data folder + "game.ini", "OPTIONS", key, value); false when the write failed.
bool WriteGameIniOption(const std::string& key, const std::string& value);

// A game path ("Data\Sound\Snd.tor") against the executable's folder, or against the data folder.
std::filesystem::path GamePath(const std::string& name);
std::filesystem::path DataPath(const std::string& name);

// The main form's "Data/Sound/MusicData.dan" and "Data/Sound/SoundData.dan" (the effect archive read-only);
// null without a main form.
TSoundArchive* MusicArchive();
TSoundArchive* SoundFxArchive();
// Other archives in their place (tools and tests); null restores the main form's.
void SetArchives(TSoundArchive* music, TSoundArchive* soundFx);

// One record of the start-up loading: the shared counter grows and the loading screen shows it.
void LoadingProgressStep();
// A plain message box (with no display it only goes to the log).
void ShowMessage(const std::string& text);
// Asks the main form to close once the current work has unwound.
void RequestClose();
// `CurrentScene` (4 during the start-up loading) and `FrameTimeStep`.
int CurrentSceneCode();
double TimeStep();

// What went through the links during the run, for the tests.
struct TTrace {
    std::vector<std::string> log;
    std::vector<std::string> messages;
    int loadingSteps = 0;
    bool closeRequested = false;
};
TTrace& Trace();

} // namespace soundlinks
