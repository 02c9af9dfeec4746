#pragma once
// TBassSoundSystem: the music tracks, loaded from their archive into memory and streamed from there by
// the sound layer's mixer. A sound is addressed by its index in load order.
#include "shell/SoundLinks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sound classes by extension: 1 tracker music, 2 and 3 streams (".MP3", ".OGG"), 4 sample (".WAV").
// Only Ogg Vorbis streams are played here; the other classes are refused at load.
class TSoundData {
public:
    TSoundData(std::uint32_t handle, int volume, std::uint8_t soundClass, std::string name, int index);
    ~TSoundData();
    TSoundData(const TSoundData&) = delete;
    TSoundData& operator=(const TSoundData&) = delete;

    std::uint32_t Handle = 0;
    std::string Name;
    int Index = 0;
    std::uint8_t SoundClass = 0;
    int Volume = 100;

    bool Play(bool looped);
    void Stop();
    bool IsActive();
    int GetVolume();
    void SetVolume(int volume); // also centres the pan
    void SetPan(int pan);
};

class TBassSoundSystem {
public:
    using TASDbLoadEvent = std::function<void(TBassSoundSystem& sender, int index, std::string& name)>;
    using TErrorEvent = std::function<void(TBassSoundSystem& sender, const std::string& errorText)>;

    TBassSoundSystem();
    ~TBassSoundSystem();
    TBassSoundSystem(const TBassSoundSystem&) = delete;
    TBassSoundSystem& operator=(const TBassSoundSystem&) = delete;

    int Count = 0;
    std::vector<std::unique_ptr<TSoundData>> Sounds;
    TASDbLoadEvent OnLoad;
    TErrorEvent OnError;

    void ReportError(const std::string& text);
    bool LoadRecord(const std::string& key, TSoundArchive& archive);
    bool LoadArchive(TSoundArchive& archive, bool showProgress);
    void FreeSounds();
    void Play(int index, bool looped);
    void Stop(int index);
    bool IsPlaying(int index);
    std::uint32_t GetPosition(int index);
    std::uint32_t GetPositionByName(const std::string& name);
    void SetPosition(int index, std::uint32_t position);
    void SetVolume(int index, int volume);
    void SetPan(int index, int pan);
    std::string GetSoundName(int index);
    static std::uint8_t ClassOfFile(const std::string& key);

private:
    TSoundData* At(int index);
};

// The main form's music component; made at start-up, null before.
extern std::unique_ptr<TBassSoundSystem> SoundSystem;
