/*
 * Plays sounds by keeping main-thread lists of effects and music that refer to mixer voices by id,
 * while the mixer owns the voices themselves. Play calls turn a list item into a voice or wake an
 * existing one, and the device callback pulls the mixed frames out through Render. Ids are looked
 * up again on each use, since a voice may have gone since the last call. Mixer access from the
 * main thread sits inside a Lock, whereas the lists need none because mixing never reads them.
 */
#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace platform {

// Holds the device lock while the main thread touches what the device thread mixes.
class AudioSystem::Lock {
public:
    // Keeps its own copy of the device id, so the unlock matches the lock. With no device open the
    // id is 0 and both steps are skipped.
    explicit Lock(const AudioSystem& a) : device_(a.device_) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

namespace {
// The size test must come first, because std::equal takes its length from a and would run past the
// end of a shorter b. The casts keep bytes above 127 from reaching tolower as negative values,
// which is undefined.
bool SameNameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// SDL gives the length in bytes: 8192 bytes are 1024 frames of two 4-byte floats. SDL already
// holds the device lock during the callback, so Render takes none. Clamping happens here, after
// the mix, so direct callers of Render get unclamped sums.
void Callback(void* user, Uint8* stream, int len) {
    auto* audio = static_cast<AudioSystem*>(user);
    const auto frames = static_cast<std::size_t>(len) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    audio->Render(out, frames);
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
} // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    // The callback holds a pointer to this object, so the device has to be closed before the mixer
    // is destroyed.
    CloseDevice();
}

bool AudioSystem::OpenDevice(std::string* error) {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts if the hardware differs, so the callback
    // can rely on stereo floats at kAudioRate.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // SDL opens devices paused. The id is stored before playback starts, so that a Lock taken from
    // then on really locks.
    device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void AudioSystem::Render(float* stereo, std::size_t frames) {
    mixer_.Mix(stereo, frames);
}

// --- effects ---

StereoGain AudioSystem::EffectGain(const EffectItem& e) const {
    const float g = MillibelsToGain(e.info.volume);
    const StereoGain p = MillibelPan(e.info.pan);
    return {g * p.left, g * p.right};
}

// Forgets ids whose voice has ended or is no longer in the mixer. The caller must hold the Lock,
// as the playing flag is shared with the mixing thread.
void AudioSystem::PruneVoices(EffectItem& e) {
    std::erase_if(e.voices, [this](Mixer::VoiceId id) {
        const Voice* v = mixer_.Find(id);
        return !v || !v->playing;
    });
}

void AudioSystem::ClearEffects() {
    Lock lock(*this);
    for (auto& e : effects_)
        for (auto id : e.voices) mixer_.Remove(id);
    effects_.clear();
}

// Replacing keeps the index, so indices held by callers stay valid. The old sound's voices are
// stopped first, and a null sound is accepted but makes PlayEffect do nothing.
int AudioSystem::AddEffect(const std::string& name, std::shared_ptr<const PcmSound> sound) {
    const int existing = FindEffect(name);
    if (existing >= 0) {
        StopEffect(existing);
        effects_[static_cast<std::size_t>(existing)].sound = std::move(sound);
        return existing;
    }
    EffectItem e;
    e.info.name = name;
    e.sound = std::move(sound);
    effects_.push_back(std::move(e));
    return static_cast<int>(effects_.size()) - 1;
}

int AudioSystem::FindEffect(const std::string& name) const {
    for (std::size_t i = 0; i < effects_.size(); ++i)
        if (SameNameNoCase(effects_[i].info.name, name)) return static_cast<int>(i);
    return -1;
}

EffectInfo AudioSystem::Effect(int index) {
    if (index < 0 || index >= EffectCount()) return {};
    EffectInfo info = effects_[static_cast<std::size_t>(index)].info;
    // The stored playing flag is never updated, so the copy gets its value from the live voices.
    info.playing = IsEffectPlaying(index);
    return info;
}

void AudioSystem::PlayEffect(int index) {
    if (index < 0 || index >= EffectCount()) return;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    if (!e.sound) return;
    Lock lock(*this);
    PruneVoices(e);
    // A looped item has one voice: playing it again while it runs keeps it running.
    if (e.info.looped && !e.voices.empty()) return;
    // New ids go to the back, so the front is the oldest. With four voices running, a fifth play
    // removes the first and leaves three, and the new one makes four again.
    while (static_cast<int>(e.voices.size()) >= kEffectVoiceCap) {
        mixer_.Remove(e.voices.front());
        e.voices.erase(e.voices.begin());
    }
    Voice v;
    v.pcm = e.sound;
    v.looped = e.info.looped;
    v.SetGain(EffectGain(e), true);
    e.voices.push_back(mixer_.Add(std::move(v)));
}

void AudioSystem::StopEffect(int index) {
    if (index < 0 || index >= EffectCount()) return;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    Lock lock(*this);
    for (auto id : e.voices) mixer_.Remove(id);
    e.voices.clear();
}

void AudioSystem::StopAllEffects() {
    for (int i = 0; i < EffectCount(); ++i) StopEffect(i);
}

void AudioSystem::SetEffectLooped(int index, bool looped) {
    if (index < 0 || index >= EffectCount()) return;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    if (e.info.looped == looped) return;
    // Each voice copies the loop flag when it starts, so running voices would keep the old
    // setting. An unchanged flag returns earlier and interrupts nothing.
    StopEffect(index);
    e.info.looped = looped;
}

void AudioSystem::SetEffectVolume(int index, int millibels) {
    if (index < 0 || index >= EffectCount()) return;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    // The clamped value is stored for later plays as well as applied to the running voices: 500
    // becomes 0, and -20000 becomes -10000.
    e.info.volume = std::clamp(millibels, -10000, 0);
    Lock lock(*this);
    for (auto id : e.voices)
        if (Voice* v = mixer_.Find(id)) v->SetGain(EffectGain(e));
}

void AudioSystem::SetEffectPan(int index, int pan) {
    if (index < 0 || index >= EffectCount()) return;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    e.info.pan = std::clamp(pan, -10000, 10000);
    Lock lock(*this);
    for (auto id : e.voices)
        if (Voice* v = mixer_.Find(id)) v->SetGain(EffectGain(e));
}

bool AudioSystem::IsEffectPlaying(int index) {
    if (index < 0 || index >= EffectCount()) return false;
    EffectItem& e = effects_[static_cast<std::size_t>(index)];
    Lock lock(*this);
    PruneVoices(e);
    return !e.voices.empty();
}

// --- music ---

AudioSystem::Music* AudioSystem::FindMusic(std::uint32_t handle) {
    for (auto& m : music_)
        if (m.handle == handle && handle != 0) return &m;
    return nullptr;
}

const AudioSystem::Music* AudioSystem::FindMusic(std::uint32_t handle) const {
    for (const auto& m : music_)
        if (m.handle == handle && handle != 0) return &m;
    return nullptr;
}

std::uint32_t AudioSystem::LoadMusic(SharedBytes bytes, int* error) {
    std::unique_ptr<AudioStream> stream = OpenVorbisStream(std::move(bytes), error);
    return stream ? AddMusicStream(std::move(stream)) : 0;
}

// The voice enters the mixer stopped and stays there until FreeMusic, so pausing and resuming just
// flip its playing flag. A null stream gives handle 0.
std::uint32_t AudioSystem::AddMusicStream(std::unique_ptr<AudioStream> stream) {
    if (!stream) return 0;
    Voice v;
    v.stream = std::move(stream);
    v.playing = false;
    Music m;
    m.handle = nextMusic_++;
    {
        Lock lock(*this);
        m.voice = mixer_.Add(std::move(v));
    }
    music_.push_back(m);
    return m.handle;
}

void AudioSystem::FreeMusic(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return;
    {
        Lock lock(*this);
        mixer_.Remove(m->voice);
    }
    // Erasing comes last because m points into this vector.
    std::erase_if(music_, [handle](const Music& x) { return x.handle == handle; });
}

void AudioSystem::FreeAllMusic() {
    while (!music_.empty()) FreeMusic(music_.back().handle);
}

bool AudioSystem::PlayMusic(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return false;
    Lock lock(*this);
    Voice* v = mixer_.Find(m->voice);
    if (!v) return false;
    // Gain is set afresh just when starting from silence; a stream already playing keeps its
    // current gain. Volume 50 gives a factor of 0.5, multiplied into each side's pan.
    if (!v->playing) {
        const float g = static_cast<float>(m->volume) / 100.0f;
        const StereoGain p = PercentPan(m->pan);
        v->SetGain({g * p.left, g * p.right}, true);
    }
    v->playing = true;
    return true;
}

void AudioSystem::StopMusic(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return;
    Lock lock(*this);
    if (Voice* v = mixer_.Find(m->voice)) {
        v->playing = false;
        // Seeking needs the lock too, since the device thread decodes from the same stream.
        v->stream->Seek(0);
    }
}

void AudioSystem::PauseMusic(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return;
    Lock lock(*this);
    if (Voice* v = mixer_.Find(m->voice)) v->playing = false;
}

bool AudioSystem::IsMusicActive(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return false;
    Lock lock(*this);
    const Voice* v = mixer_.Find(m->voice);
    return v && v->playing;
}

std::uint64_t AudioSystem::MusicPosition(std::uint32_t handle) {
    Music* m = FindMusic(handle);
    if (!m) return 0;
    Lock lock(*this);
    const Voice* v = mixer_.Find(m->voice);
    return v ? v->stream->Tell() : 0;
}

void AudioSystem::SetMusicPosition(std::uint32_t handle, std::uint64_t frame) {
    Music* m = FindMusic(handle);
    if (!m) return;
    Lock lock(*this);
    if (Voice* v = mixer_.Find(m->voice)) v->stream->Seek(frame);
}

void AudioSystem::SetMusicLooped(std::uint32_t handle, bool looped) {
    Music* m = FindMusic(handle);
    if (!m) return;
    Lock lock(*this);
    if (Voice* v = mixer_.Find(m->voice)) v->looped = looped;
}

void AudioSystem::SetMusicAttributes(std::uint32_t handle, int volume, int pan) {
    Music* m = FindMusic(handle);
    if (!m) return;
    m->volume = std::clamp(volume, 0, 100);
    m->pan = std::clamp(pan, -100, 100);
    const float g = static_cast<float>(m->volume) / 100.0f;
    const StereoGain p = PercentPan(m->pan);
    Lock lock(*this);
    // The second argument is true for a stream that is not playing, as it is when PlayMusic starts
    // one. Volume and pan are stored first, so they survive until the next start.
    if (Voice* v = mixer_.Find(m->voice)) v->SetGain({g * p.left, g * p.right}, !v->playing);
}

int AudioSystem::MusicVolume(std::uint32_t handle) const {
    const Music* m = FindMusic(handle);
    return m ? m->volume : 0;
}

AudioSystem& Audio() {
    // Built on the first call and destroyed at program exit, which also closes the device.
    static AudioSystem audio;
    return audio;
}

} // namespace platform
