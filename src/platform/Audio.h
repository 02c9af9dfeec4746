#pragma once
// The game's sound: one SDL audio device (44100 Hz stereo) feeding our mixer, a bank of named effects and
// a set of music streams. Every call comes from the main thread; the device thread only mixes, under the
// device lock. Without an open device (tests, or a failed start) the same calls work on the mixer alone
// and `Render` produces the output.
#include "platform/AudioMixer.h"
#include "platform/AudioVorbis.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Plain effects of one item overlap up to this many voices; the oldest gives way.
constexpr int kEffectVoiceCap = 4;

struct EffectInfo {
    std::string name;
    bool looped = false;
    int volume = 0; // hundredths of a decibel, -10000..0
    int pan = 0;    // hundredths of a decibel off the far side, -10000..10000
    bool playing = false;
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default device; false (and an error text) when SDL cannot.
    bool OpenDevice(std::string* error = nullptr);
    void CloseDevice();
    bool DeviceOpen() const { return device_ != 0; }

    // Mixes the next frames of everything playing into `stereo` (the device callback uses it too).
    void Render(float* stereo, std::size_t frames);

    // Effects. Names are matched without regard to letter case; an index out of range does nothing.
    void ClearEffects();
    // Adds (or replaces) an item; its loop flag, volume and pan start at off, 0 and 0.
    int AddEffect(const std::string& name, std::shared_ptr<const PcmSound> sound);
    int FindEffect(const std::string& name) const;
    int EffectCount() const { return static_cast<int>(effects_.size()); }
    EffectInfo Effect(int index);
    void PlayEffect(int index);
    void StopEffect(int index);
    void StopAllEffects();
    void SetEffectLooped(int index, bool looped); // a change stops the item
    void SetEffectVolume(int index, int millibels);
    void SetEffectPan(int index, int pan);
    bool IsEffectPlaying(int index);

    // Music streams, by handle (0 is none). Positions are PCM frames.
    std::uint32_t LoadMusic(SharedBytes bytes, int* error = nullptr);
    std::uint32_t AddMusicStream(std::unique_ptr<AudioStream> stream);
    void FreeMusic(std::uint32_t handle);
    void FreeAllMusic();
    bool PlayMusic(std::uint32_t handle);  // continues from the current position
    void StopMusic(std::uint32_t handle);  // and back to the start
    void PauseMusic(std::uint32_t handle); // keeps the position
    bool IsMusicActive(std::uint32_t handle);
    std::uint64_t MusicPosition(std::uint32_t handle);
    void SetMusicPosition(std::uint32_t handle, std::uint64_t frame);
    void SetMusicLooped(std::uint32_t handle, bool looped);
    // Volume 0..100 (linear), pan -100..100.
    void SetMusicAttributes(std::uint32_t handle, int volume, int pan);
    int MusicVolume(std::uint32_t handle) const;

private:
    struct EffectItem {
        EffectInfo info;
        std::shared_ptr<const PcmSound> sound;
        std::vector<Mixer::VoiceId> voices;
    };
    struct Music {
        std::uint32_t handle = 0;
        Mixer::VoiceId voice = 0;
        int volume = 100;
        int pan = 0;
    };
    class Lock;

    StereoGain EffectGain(const EffectItem& e) const;
    void PruneVoices(EffectItem& e);
    Music* FindMusic(std::uint32_t handle);
    const Music* FindMusic(std::uint32_t handle) const;

    std::uint32_t device_ = 0;
    Mixer mixer_;
    std::vector<EffectItem> effects_;
    std::vector<Music> music_;
    std::uint32_t nextMusic_ = 1;
};

// The game's one sound system.
AudioSystem& Audio();

} // namespace platform
