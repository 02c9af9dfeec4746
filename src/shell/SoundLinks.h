#pragma once
// What the sound unit needs from the rest of the shell, in one place: the log, the options it reads and
// writes, the archives it loads from, the loading screen, the message box and the scene code. Each is
// a small function here so that the unit itself names nothing else.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

// The options the sound unit reads: `Music`, `SoundFx` (0..10), `SndCache`, `SoundOff`, the data folder.
int OptionMusic();
int OptionSoundFx();
bool OptionSndCache();
void SetOptionSndCache(bool built);
bool SoundOff();
void SetSoundOff(bool off);
std::filesystem::path DataFolder();
// WriteIniString (data folder + "game.ini", "OPTIONS", key, value); false when the write failed.
bool WriteGameIniOption(const std::string& key, const std::string& value);

// The executable's folder (the prebuilt effect cache lies under it).
std::filesystem::path ExeFolder();

// "Data/Sound/MusicData.dan" and "Data/Sound/SoundData.dan"; null when not set up.
TSoundArchive* MusicArchive();
TSoundArchive* SoundFxArchive();

// One record of the start-up loading: the shared counter grows and the loading screen shows it.
void LoadingProgressStep();
// A plain message box.
void ShowMessage(const std::string& text);
// Asks the main form to close once the current work has unwound.
void RequestClose();
// The scene code (4 during the start-up loading) and the update step's time step.
int CurrentSceneCode();
double FrameTimeStep();

// Stand-ins used until the shell's own units provide these; tests drive them directly.
struct TStandIn {
    int music = 10;
    int soundFx = 10;
    bool sndCache = false;
    bool soundOff = false;
    bool iniWritable = true;
    int scene = 0;
    std::filesystem::path dataFolder;
    std::filesystem::path exeFolder;
    TSoundArchive* musicArchive = nullptr;
    TSoundArchive* soundFxArchive = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::map<std::string, std::string> iniWrites;
    int loadingSteps = 0;
    bool closeRequested = false;
};
TStandIn& StandIn();

} // namespace soundlinks
