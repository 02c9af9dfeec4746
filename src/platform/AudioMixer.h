#pragma once
// The sound mixer's core. A voice is either a decoded sound (effects) or a stream (music); mixing is a
// pure function of the voices, so it runs the same under the audio device and in tests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

constexpr int kAudioRate = 44100;
// A gain change glides over this many frames so that volume steps do not click.
constexpr int kGainRampFrames = 64;

// Hundredths of a decibel to a linear gain: 10^(mB/2000). -10000 and below are silence; above 0 is 1.
float MillibelsToGain(int millibels);

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
};

// Pan in hundredths of a decibel taken from the far side: 0 centre, negative left, positive right.
StereoGain MillibelPan(int pan);
// Pan on the music scale -100 (left) .. 100 (right): the far side falls linearly to silence.
StereoGain PercentPan(int pan);

// Decoded sound at kAudioRate, 16-bit, interleaved, one or two channels (effects stay in memory for the
// whole run, so they are kept at half the size of floats).
struct PcmSound {
    int channels = 1;
    std::vector<std::int16_t> samples;
    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Samples in -1..1, clipped.
    static PcmSound FromFloat(int channels, std::span<const float> samples);
};

// A source of stereo frames decoded on demand.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes up to `frames` stereo frames (interleaved float); returns how many, 0 at the end.
    virtual std::size_t Read(float* stereo, std::size_t frames) = 0;
    virtual bool Seek(std::uint64_t frame) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Length() const = 0;
};

struct Voice {
    std::shared_ptr<const PcmSound> pcm; // an effect's sound, or
    std::shared_ptr<AudioStream> stream; // a music stream
    std::uint64_t position = 0;          // next frame of `pcm`
    bool looped = false;
    bool playing = true;
    StereoGain gain;    // where the gain is heading
    StereoGain current; // where it is now
    int rampLeft = 0;   // frames left until `current` reaches `gain`

    // Sets a new gain; a voice that has not sounded yet takes it at once.
    void SetGain(StereoGain target, bool immediate = false);
};

// Adds `frames` stereo frames of every playing voice to `out` (which the caller clears) and advances them.
// A looped voice wraps to its start inside the same block; a voice that ends stops playing.
void MixVoices(std::span<Voice> voices, float* out, std::size_t frames, std::vector<float>& scratch);

// Voices addressed by id. Not locked: its owner serialises access.
class Mixer {
public:
    using VoiceId = std::uint32_t;

    VoiceId Add(Voice voice);
    Voice* Find(VoiceId id);
    void Remove(VoiceId id);
    void Clear() { slots_.clear(); }
    std::size_t Count() const { return slots_.size(); }
    // Clears `out` and mixes into it, then drops effect voices that have ended (streams stay).
    void Mix(float* out, std::size_t frames);

private:
    struct Slot {
        VoiceId id;
        Voice voice;
    };
    std::vector<Slot> slots_;
    std::vector<Voice> work_;
    std::vector<float> scratch_;
    VoiceId next_ = 1;
};

} // namespace platform
