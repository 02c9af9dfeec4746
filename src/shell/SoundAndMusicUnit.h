#pragma once
// How every screen makes sound: effects by name (PlaySoundFx and its family), the music with its
// cross-fades (ChangeMusic and the music object), and the loading of music and the sound-effect cache.
// Effect names are matched without regard to letter case, music names with it. While the option
// `SoundOff` is set nothing here does anything.
#include "engine/AsphyreSprite.h"
#include "shell/BassSoundSystem.h"
#include "shell/SoundNames.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSoundInfo {
    std::string Name;
    std::uint32_t Position = 0;
    std::uint8_t Looped = 1;
    int Volume = 0;
    int Pan = 0;
    std::uint8_t Playing = 0;
    std::uint8_t FadingIn = 0;
    double FadeInSpeed = 0;
    int FadeInTarget = 0;
    double FadeInLevel = 0;
    std::uint8_t FadingOut = 0;
    double FadeOutSpeed = 0;
    int FadeOutTarget = 0;
    double FadeOutLevel = 0;
};
using FSoundsArray = std::vector<TSoundInfo>;

// The music's fader: an invisible sprite alone in `MusicSpriteEngine`, with one TSoundInfo per loaded
// track (in the order of SoundSystem's list), moved every update step.
class TMusicNilObject : public TSprite {
public:
    explicit TMusicNilObject(TSpriteEngine* engine);

    FSoundsArray Sounds;
    double KeepAliveTime = 0;

    // Once per update step: the keep-alive and the running fades.
    void DoMove(double argument) override;

    void Play(const std::string& name, int level, bool looped, int pan);
    void Stop(const std::string& name);
    void Resume(const std::string& name);
    void SetVolume(const std::string& name, int level);
    void StartFadeIn(const std::string& name, double speed, double target);
    void StartFadeOut(const std::string& name, double speed, double target);
    void FinishFadeOuts();
    int IndexOf(const std::string& name) const;

private:
    TSoundInfo* Find(const std::string& name, int* index);
};

struct TSavedSound {
    std::string Name;
    int Volume = 0; // the item's raw volume, hundredths of a decibel
    int Pan = 0;
    bool Looped = false;
};
using TSavedSounds = std::vector<TSavedSound>;

extern SpriteRef<TMusicNilObject> MusicObject;
extern std::string CurrentMusicName;
extern TSavedSounds SavedSounds;

// Effects.
void PlaySoundFx(const std::string& name);
void PlaySoundFxAtVolume(const std::string& name, int level);
void PlaySoundFxLooped(const std::string& name, bool looped);
void PlaySoundFxPanned(const std::string& name, bool looped, int pan);
void PlaySoundFxWithPan(const std::string& name, int level, int pan);
void PlaySoundFxRestore(const std::string& name, bool looped, int rawVolume, int pan);
void PlaySoundFxIfIdle(const std::string& name);
void StopSoundFx(const std::string& name);
void SetSoundFxVolumeFactor(const std::string& name, double factor);
bool IsSoundFxPlaying(const std::string& name);
void SaveLoopingSounds();
void StopAllSoundFx();
void RestoreSavedSounds();
void ClearSavedSounds();

// An effect level 1..10 in hundredths of a decibel: 10 is 0 dB, 1 is -36 dB.
int EffectLevelToMillibels(int level);

// Music. The tracks are taken by value: callers pass `CurrentMusicName` itself as the old track.
void ChangeMusic(std::string oldTrack, std::string newTrack, bool looped, double fadeSpeed,
                 double volumeFactor);

// Start-up.
// Opens the sound device; on failure logs it and sets `SoundOff` for the run. True when it opened.
bool InitializeSoundDevice();
void LoadMusicAndSounds();
void LoadSoundCache(bool retry);
// Decodes every Ogg record of the archive into an effect item and saves the collection as the cache.
// True when every record converted and the cache was written whole.
bool ConvertSoundsToWaves(TSoundArchive& archive);
// Creates `MusicObject` in `MusicSpriteEngine` (the engine frees it).
void CreateMusicObject();
// Shut-down: every sound freed and the device closed.
void CloseSoundDevice();

// The effect cache's two places: the prebuilt one beside the executable, the built one in the data folder.
std::filesystem::path PrebuiltSoundCachePath();
std::filesystem::path SoundCachePath();
