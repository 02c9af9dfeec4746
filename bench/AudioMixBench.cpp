// The mixer's cost per device block (1024 frames, about 23 ms of sound): effect voices alone, and two
// Vorbis music streams as during a cross-fade.
#include "platform/Audio.h"
#include "platform/AudioVorbis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// Frames per Render call. A frame is one left and one right sample, so the output buffers hold
// kBlock * 2 floats.
constexpr std::size_t kBlock = 1024;

// Pushes each sample twice, giving interleaved stereo: the result has two floats per frame, and
// callers must pass 2 as the channel count. The peak is 0.3, well below full scale.
std::vector<float> Tone(double hz, double seconds) {
    std::vector<float> s;
    const auto frames = static_cast<std::size_t>(seconds * platform::kAudioRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(
            0.3 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / platform::kAudioRate));
        s.push_back(v);
        s.push_back(v);
    }
    return s;
}

void MixEffects(benchmark::State& state) {
    platform::AudioSystem audio;
    // One sound is shared by all the voices, so a higher voice count adds mixing work but no
    // further PCM data.
    auto pcm = std::make_shared<platform::PcmSound>(platform::PcmSound::FromFloat(2, Tone(500, 2.0)));
    for (int i = 0; i < state.range(0); ++i) {
        const int item = audio.AddEffect("/fx" + std::to_string(i), pcm);
        // The loop renders far more than the two seconds of the tone; a voice that ended would
        // leave later blocks with less to mix.
        audio.SetEffectLooped(item, true);
        audio.SetEffectVolume(item, -600);
        audio.PlayEffect(item);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        audio.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are frames, so the reported rate divided by kAudioRate tells how many times faster
    // than real time the mixer runs.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBlock));
}
BENCHMARK(MixEffects)->Arg(1)->Arg(8)->Arg(32);

void MixTwoVorbisStreams(benchmark::State& state) {
    platform::AudioSystem audio;
    for (double hz : {440.0, 660.0}) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            platform::EncodeVorbis(Tone(hz, 5.0), 2, 0.15f));
        const auto handle = audio.LoadMusic(bytes);
        audio.SetMusicLooped(handle, true);
        audio.SetMusicAttributes(handle, 50, 0);
        audio.PlayMusic(handle);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        audio.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBlock));
}
BENCHMARK(MixTwoVorbisStreams);

} // namespace
