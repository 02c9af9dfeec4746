/*
 * Mixes playing voices into one interleaved stereo float buffer. Mixer owns the voices by id and
 * lends them to MixVoices for each block; that picks the PCM or the stream path per voice, and
 * both end in AddFrames, which applies the gain ramp and adds to the output. Position, ramp and
 * playing state live in the Voice, so a sound carries on from one block to the next. Sums are not
 * clipped here.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Every -2000 divides the amplitude by ten: -2000 gives 0.1, and -600 gives about 0.5.
float MillibelsToGain(int millibels) {
    if (millibels <= -10000) return 0.0f;
    if (millibels >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, millibels / 2000.0));
}

// Only the far side is attenuated: a pan of 600 leaves right at 1 and takes left to about 0.5.
StereoGain MillibelPan(int pan) {
    StereoGain g;
    if (pan > 0) g.left = MillibelsToGain(-pan);
    if (pan < 0) g.right = MillibelsToGain(pan);
    return g;
}

StereoGain PercentPan(int pan) {
    pan = std::clamp(pan, -100, 100);
    StereoGain g;
    if (pan > 0) g.left = static_cast<float>(100 - pan) / 100.0f;
    if (pan < 0) g.right = static_cast<float>(100 + pan) / 100.0f;
    return g;
}

PcmSound PcmSound::FromFloat(int channels, std::span<const float> samples) {
    PcmSound s;
    s.channels = channels;
    s.samples.reserve(samples.size());
    // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767.
    for (float v : samples)
        s.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    return s;
}

void Voice::SetGain(StereoGain target, bool immediate) {
    gain = target;
    if (immediate) {
        current = target;
        rampLeft = 0;
    } else {
        // The ramp restarts at full length from wherever `current` stands, so a change made in
        // mid-glide causes no jump.
        rampLeft = kGainRampFrames;
    }
}

namespace {

// Adds `count` frames from `src` (interleaved, `channels` wide, times `scale`) into `out` with the voice's
// gain ramp.
template <class Sample>
void AddFrames(Voice& v, const Sample* src, int channels, float scale, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (v.rampLeft > 0) {
            // Closing 1/rampLeft of the remaining distance gives a straight line. From 0 to 1 the
            // first frame adds 1/64, the next 1/63 of the remaining 63/64, which is 1/64 again,
            // and the last step has k = 1 and lands on the target.
            const float k = 1.0f / static_cast<float>(v.rampLeft);
            v.current.left += (v.gain.left - v.current.left) * k;
            v.current.right += (v.gain.right - v.current.right) * k;
            --v.rampLeft;
        }
        const float l = static_cast<float>(src[i * static_cast<std::size_t>(channels)]) * scale;
        const float r =
            channels > 1 ? static_cast<float>(src[i * static_cast<std::size_t>(channels) + 1]) * scale : l;
        out[2 * i] += l * v.current.left;
        out[2 * i + 1] += r * v.current.right;
    }
}

void MixPcm(Voice& v, float* out, std::size_t frames) {
    const PcmSound& s = *v.pcm;
    const std::size_t length = s.Frames();
    const int ch = std::clamp(s.channels, 1, 2);
    std::size_t done = 0;
    while (done < frames) {
        if (v.position >= length) {
            // The zero-length test keeps a looped empty sound from circling here forever.
            if (!v.looped || length == 0) {
                v.playing = false;
                return;
            }
            v.position = 0;
        }
        // A looped 100-frame sound at position 90 fills a 256-frame block in runs of 10, 100, 100
        // and 46.
        const std::size_t n = std::min<std::size_t>(frames - done, length - v.position);
        AddFrames(v, s.samples.data() + v.position * static_cast<std::size_t>(s.channels), ch,
                  1.0f / 32768.0f, out + 2 * done, n);
        v.position += n;
        done += n;
    }
}

void MixStream(Voice& v, float* out, std::size_t frames, std::vector<float>& scratch) {
    if (scratch.size() < frames * 2) scratch.resize(frames * 2);
    std::size_t done = 0;
    bool rewound = false; // a stream that yields nothing right after a rewind is empty: stop, do not spin
    while (done < frames) {
        const std::size_t n = v.stream->Read(scratch.data(), frames - done);
        if (n == 0) {
            if (!v.looped || rewound || !v.stream->Seek(0)) {
                v.playing = false;
                // Leaves the ended stream at its start, ready to be played again.
                v.stream->Seek(0);
                return;
            }
            rewound = true;
            continue;
        }
        rewound = false;
        AddFrames(v, scratch.data(), 2, 1.0f, out + 2 * done, n);
        done += n;
    }
}

} // namespace

void MixVoices(std::span<Voice> voices, float* out, std::size_t frames, std::vector<float>& scratch) {
    for (Voice& v : voices) {
        if (!v.playing) continue;
        if (v.pcm)
            MixPcm(v, out, frames);
        else if (v.stream)
            MixStream(v, out, frames, scratch);
        else
            v.playing = false;
    }
}

Mixer::VoiceId Mixer::Add(Voice voice) {
    const VoiceId id = next_++;
    // Skips 0 when the counter wraps, so 0 is never given out as an id.
    if (next_ == 0) next_ = 1;
    slots_.push_back({id, std::move(voice)});
    return id;
}

// The pointer leads into slots_, so adding, removing or mixing voices can invalidate it; look the
// voice up again by id afterwards.
Voice* Mixer::Find(VoiceId id) {
    for (auto& s : slots_)
        if (s.id == id) return &s.voice;
    return nullptr;
}

void Mixer::Remove(VoiceId id) {
    std::erase_if(slots_, [id](const Slot& s) { return s.id == id; });
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    // Voices mix in place; the span view keeps the core free of the id table.
    work_.clear();
    // Voices are moved out and back by index, so slots_ must keep its order and size until the
    // loop below has returned them.
    for (auto& s : slots_) work_.push_back(std::move(s.voice));
    MixVoices(work_, out, frames, scratch_);
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].voice = std::move(work_[i]);
    std::erase_if(slots_, [](const Slot& s) { return !s.voice.playing && !s.voice.stream; });
}

} // namespace platform
