// The sound archives: every effect item as an Ogg Vorbis record of "Data/Sound/SoundData.dan" (named with
// ".ogg" in place of ".wav") and every music track in "Data/Sound/MusicData.dan". Sounds are made and
// encoded on all cores.
#include "Generator.h"
#include "SoundSynth.h"

#include "platform/AudioVorbis.h"
#include "shell/SoundNames.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// One sound still to be made. make runs on a worker thread, at the same time as others, so it must
// not change shared data.
struct Job {
    std::string archive;
    std::string key;
    std::function<soundsynth::Sound()> make;
    float quality;
};

// Swaps a lower-case ".wav" ending only; other names, and a bare ".wav", stay as they are.
std::string RecordKey(std::string_view item) {
    std::string key(item);
    if (key.size() > 4 && key.ends_with(".wav")) key.replace(key.size() - 4, 4, ".ogg");
    return key;
}

void MakeSounds(datagen::Context& context) {
    std::vector<Job> jobs;
    const std::string fx = "Data/Sound/SoundData.dan", music = "Data/Sound/MusicData.dan";
    // Capturing style by reference is sound here because the table is static.
    for (const auto& style : soundsynth::MusicStyles())
        jobs.push_back({music, std::string(style.name),
                        [&style] { return soundsynth::Music(style, soundsynth::MusicBars(style, 60.0)); },
                        0.15f});
    for (int i = 0; i < AmbientLocationCount; ++i)
        jobs.push_back({fx, RecordKey(AmbientSoundName(i)), [i] { return soundsynth::Ambience(i); }, 0.0f});
    for (const auto name : SoundFxNames)
        jobs.push_back({fx, RecordKey(name), [name] { return soundsynth::Effect(name); }, 0.3f});
    // Checked before any rendering, so a missing track fails at once and not after minutes of
    // work.
    for (const auto name : MusicTrackNames)
        if (std::none_of(jobs.begin(), jobs.end(), [name](const Job& j) { return j.key == name; }))
            throw std::runtime_error("no music made for " + std::string(name));

    // The longest jobs (music) come first so the pool finishes together.
    std::atomic<std::size_t> next{0};
    // One slot per job: no two workers write the same string, so no lock is needed.
    std::vector<std::string> errors(jobs.size());
    auto worker = [&] {
        // fetch_add hands out each index once, whichever worker asks.
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            const soundsynth::Sound sound = jobs[i].make();
            if (sound.samples.empty()) {
                errors[i] = "no sound made for " + jobs[i].key;
                continue;
            }
            // The seed comes from the key, not from the thread or the order; the mask keeps it
            // from turning negative as an int.
            auto ogg = platform::EncodeVorbis(sound.samples, sound.channels, jobs[i].quality,
                                              static_cast<int>(soundsynth::SeedOf(jobs[i].key) & 0x7FFFFFFF));
            if (ogg.empty()) {
                errors[i] = "cannot encode " + jobs[i].key;
                continue;
            }
            context.AddRecord(jobs[i].archive, jobs[i].key, 2, std::move(ogg));
        }
    };
    // hardware_concurrency may return 0 when unknown, which becomes one thread; the upper limit is
    // eight.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < count; ++t) pool.emplace_back(worker);
    // Must come before errors is read, and before the locals the workers refer to go away.
    for (auto& t : pool) t.join();
    // The first failure in job order is reported, however the threads were timed.
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
}

} // namespace

KELVARO_DATAGEN_PRODUCER(MakeSounds);
