/*
 * Plays sound effects by name through the platform's audio layer and cross-fades music tracks. The
 * effect calls build on one another: loop flag first, then pan, then volume, then the start.
 * ChangeMusic merely marks tracks for fading; TMusicNilObject::DoMove then moves their volumes
 * step by step and stops the one that has faded out. InitializeSoundDevice comes before
 * LoadMusicAndSounds, which skips the effects while SoundOff is set. CreateMusicObject comes after
 * both, because it copies the list of loaded tracks. An index into Sounds doubles as the track's
 * index in SoundSystem, so both lists must keep the same order.
 */
#include "shell/SoundAndMusicUnit.h"

#include "platform/Audio.h"
#include "platform/AudioCache.h"
#include "platform/AudioVorbis.h"
#include "platform/AudioWave.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

SpriteRef<TMusicNilObject> MusicObject;
std::string CurrentMusicName;
TSavedSounds SavedSounds;

namespace {

// While the current scene has this code, Stop, Resume and FinishFadeOuts return at once; Play has
// no such check.
constexpr int kStartupScene = 4;

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool EffectsOff() {
    return soundlinks::SoundOff() || soundlinks::OptionSoundFx() <= 0;
}

// Names asked for that the collection lacks, each logged once per loaded collection.
std::set<std::string> reportedMissing;

// The effect item of a name, or -1; a name the collection lacks is logged once and then ignored.
int FindItem(const std::string& name) {
    const int index = platform::Audio().FindEffect(name);
    if (index < 0) {
        // The set holds lower-case names, so two spellings of one name that differ in case share a
        // single log line; insert reports true for the first of them.
        if (reportedMissing.insert(Lower(name)).second) soundlinks::Log("Wave '" + name + "' not found", 0);
    }
    return index;
}

void SetLoopFlag(int item, bool looped) {
    platform::Audio().SetEffectLooped(item, looped);
}

bool LoadCollectionFrom(const std::filesystem::path& path) {
    // The old collection goes before the new one is read, so a failed load leaves no effects at
    // all rather than a mixture of two collections.
    platform::Audio().ClearEffects();
    reportedMissing.clear();
    auto items = platform::ReadSoundCache(path);
    if (!items) return false;
    for (auto& item : *items) {
        auto pcm = platform::ParseWave(item.wave);
        // Swapping with an empty temporary releases the buffer at once; clear() would keep its
        // capacity.
        std::vector<std::uint8_t>().swap(item.wave); // one copy of each sound at a time, not two
        // One item that does not parse rejects the whole cache, so that the caller can rebuild it
        // instead of running with a few sounds missing.
        if (!pcm) {
            platform::Audio().ClearEffects();
            return false;
        }
        platform::Audio().AddEffect(item.name, std::make_shared<const platform::PcmSound>(std::move(*pcm)));
    }
    return true;
}

} // namespace

// Each level is worth 4 dB: level 5 gives 5 * 400 - 4000 = -2000, or -20 dB. Level 0 would give
// -40 dB, which is not silence, so the play functions turn away levels of 0 and below before they
// get here. There is no upper limit.
int EffectLevelToMillibels(int level) {
    return level * 400 - 4000;
}

// --- effects ---

void PlaySoundFx(const std::string& name) {
    if (EffectsOff()) return;
    PlaySoundFxAtVolume(name, soundlinks::OptionSoundFx());
}

void PlaySoundFxAtVolume(const std::string& name, int level) {
    if (EffectsOff() || level <= 0) return;
    const int item = FindItem(name);
    if (item < 0) return;
    platform::Audio().SetEffectVolume(item, EffectLevelToMillibels(level));
    platform::Audio().PlayEffect(item);
}

void PlaySoundFxLooped(const std::string& name, bool looped) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item < 0) return;
    // The flag belongs to the item and is set before the start. PlaySoundFx does not write it, so
    // a sound that was looped here has to be passed through again with false to clear it.
    SetLoopFlag(item, looped);
    PlaySoundFxAtVolume(name, soundlinks::OptionSoundFx());
}

void PlaySoundFxPanned(const std::string& name, bool looped, int pan) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item < 0) return;
    SetLoopFlag(item, looped);
    PlaySoundFxWithPan(name, soundlinks::OptionSoundFx(), pan);
}

void PlaySoundFxWithPan(const std::string& name, int level, int pan) {
    if (EffectsOff() || level <= 0) return;
    const int item = FindItem(name);
    if (item < 0) return;
    platform::Audio().SetEffectPan(item, pan);
    PlaySoundFxAtVolume(name, level);
}

void PlaySoundFxRestore(const std::string& name, bool looped, int rawVolume, int pan) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item < 0) return;
    SetLoopFlag(item, looped);
    PlaySoundFxWithPan(name, soundlinks::OptionSoundFx(), pan);
    // This must come last: PlaySoundFxWithPan ends in PlaySoundFxAtVolume, which writes the volume
    // of the option. With the option at 8 that is -800; a saved volume of -1600 then replaces it.
    platform::Audio().SetEffectVolume(item, rawVolume);
}

void PlaySoundFxIfIdle(const std::string& name) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item < 0 || platform::Audio().IsEffectPlaying(item)) return;
    PlaySoundFx(name);
}

void StopSoundFx(const std::string& name) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item >= 0) platform::Audio().StopEffect(item);
}

void SetSoundFxVolumeFactor(const std::string& name, double factor) {
    if (EffectsOff()) return;
    const int item = FindItem(name);
    if (item < 0) return;
    // The factor scales the level, not the decibels: option 10 with factor 0.5 gives 10 * 0.5 *
    // 400 - 4000 = -2000, the same as level 5. The result is not limited, so a factor above 1 can
    // go past 0 dB.
    const double mB = soundlinks::OptionSoundFx() * factor * 400.0 - 4000.0;
    platform::Audio().SetEffectVolume(item, static_cast<int>(std::lround(mB)));
}

bool IsSoundFxPlaying(const std::string& name) {
    if (EffectsOff()) return false;
    const int item = FindItem(name);
    return item >= 0 && platform::Audio().IsEffectPlaying(item);
}

void SaveLoopingSounds() {
    if (soundlinks::SoundOff()) return;
    auto& audio = platform::Audio();
    for (int i = 0; i < audio.EffectCount(); ++i) {
        const platform::EffectInfo e = audio.Effect(i);
        // Has to run before StopAllSoundFx, since an effect must still be playing to be picked.
        // Entries are appended, so a second save without a restore or a clear in between lists the
        // same loops twice.
        if (e.playing && e.looped) SavedSounds.push_back({e.name, e.volume, e.pan, e.looped});
    }
}

void StopAllSoundFx() {
    // Tests SoundOff alone and not the effect level, so running effects can still be stopped after
    // the level was set to 0.
    if (soundlinks::SoundOff()) return;
    platform::Audio().StopAllEffects();
}

void RestoreSavedSounds() {
    if (soundlinks::SoundOff()) return;
    for (const TSavedSound& s : SavedSounds) PlaySoundFxRestore(s.Name, s.Looped, s.Volume, s.Pan);
    ClearSavedSounds();
}

void ClearSavedSounds() {
    SavedSounds.clear();
}

// --- music ---

TSoundInfo* TMusicNilObject::Find(const std::string& name, int* index) {
    const int i = IndexOf(name);
    if (index) *index = i;
    // The pointer goes into the Sounds vector and holds until that vector grows. When the name is
    // unknown, index receives -1 along with the null result, so one null check covers both.
    return i >= 0 ? &Sounds[static_cast<std::size_t>(i)] : nullptr;
}

int TMusicNilObject::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < Sounds.size(); ++i)
        if (Sounds[i].Name == name) return static_cast<int>(i);
    return -1;
}

void TMusicNilObject::Play(const std::string& name, int level, bool looped, int pan) {
    int index = -1;
    TSoundInfo* s = Find(name, &index);
    if (!s || !SoundSystem) return;
    // Volumes run from 0 to 100 for option levels 0 to 10. Starting a track outright also drops
    // both fades; otherwise the next DoMove would carry on with an old one and overwrite this
    // volume.
    s->Volume = level * 10;
    s->FadingIn = 0;
    s->FadingOut = 0;
    s->FadeInTarget = s->Volume;
    s->FadeOutTarget = 0;
    s->Pan = pan;
    s->Looped = looped ? 1 : 0;
    s->Playing = 1;
    SoundSystem->Play(index, looped);
    SoundSystem->SetVolume(index, s->Volume);
    SoundSystem->SetPan(index, pan);
}

void TMusicNilObject::Stop(const std::string& name) {
    if (soundlinks::CurrentSceneCode() == kStartupScene) return;
    int index = -1;
    TSoundInfo* s = Find(name, &index);
    if (!s || !SoundSystem) return;
    // The position is taken on the change from playing to stopped, before the channel stops, so
    // that Resume can go on from there. A second Stop leaves the saved position alone.
    if (s->Playing) {
        s->Playing = 0;
        s->Position = SoundSystem->GetPositionByName(name);
    }
    SoundSystem->Stop(index);
}

void TMusicNilObject::Resume(const std::string& name) {
    if (soundlinks::CurrentSceneCode() == kStartupScene) return;
    int index = -1;
    TSoundInfo* s = Find(name, &index);
    // A track that is still fading out counts as playing, so it is not started again; a
    // StartFadeIn after this call simply turns its volume round.
    if (!s || !SoundSystem || s->Playing) return;
    s->Playing = 1;
    // The position is set before the channel starts so that not one frame plays from the start.
    SoundSystem->SetPosition(index, s->Position);
    SoundSystem->Play(index, s->Looped != 0);
    SoundSystem->SetVolume(index, s->Volume);
    SoundSystem->SetPan(index, s->Pan);
}

void TMusicNilObject::SetVolume(const std::string& name, int level) {
    int index = -1;
    TSoundInfo* s = Find(name, &index);
    if (!s || !SoundSystem) return;
    s->Volume = level * 10;
    SoundSystem->SetVolume(index, s->Volume);
}

void TMusicNilObject::StartFadeIn(const std::string& name, double speed, double target) {
    TSoundInfo* s = Find(name, nullptr);
    if (!s) return;
    // The fade begins at the present volume, so reversing a half-finished fade makes no jump. The
    // target is a fraction of full volume: 0.7 becomes 70. Setting one fade flag clears the other,
    // so a track does not fade both ways at once.
    s->FadeInLevel = s->Volume;
    s->FadeInTarget = static_cast<int>(std::lround(target * 100.0));
    s->FadeInSpeed = speed;
    s->FadingIn = 1;
    s->FadingOut = 0;
}

void TMusicNilObject::StartFadeOut(const std::string& name, double speed, double target) {
    TSoundInfo* s = Find(name, nullptr);
    if (!s) return;
    s->FadeOutLevel = s->Volume;
    s->FadeOutTarget = static_cast<int>(std::lround(target * 100.0));
    s->FadeOutSpeed = speed;
    s->FadingOut = 1;
    s->FadingIn = 0;
}

void TMusicNilObject::FinishFadeOuts() {
    if (Dead() || soundlinks::CurrentSceneCode() == kStartupScene) return;
    for (auto& s : Sounds) {
        if (!s.FadingOut) continue;
        // Jumps to the end of the fade without waiting for DoMove. Clearing the flag keeps the
        // next step from handling this track's fade again.
        s.FadeOutLevel = 0;
        s.Volume = s.FadeOutTarget;
        s.FadingOut = 0;
        Stop(s.Name);
    }
}

TMusicNilObject::TMusicNilObject(TSpriteEngine* engine) : TSprite(engine) {
    SetImageName("/CursorPoint");
    X = 0;
    Y = 0;
    SetZ(0);
    ScaleX = 0;
    ScaleY = 0;
    SetAlpha(0);
    Visible = false;
    DrawnApart = true;
}

void TMusicNilObject::DoMove(double argument) {
    TSprite::DoMove(argument);
    if (Dead() || soundlinks::SoundOff() || !SoundSystem) return;
    const double t = soundlinks::TimeStep();
    if (SoundSystem->Count > 0) {
        // Half of each time step is added, so the check runs after the steps sum to 10: with a
        // step of 1, on the tenth call.
        KeepAliveTime += t * 0.5;
        if (KeepAliveTime >= 5.0) {
            KeepAliveTime = 0;
            const int index = IndexOf(CurrentMusicName);
            if (!CurrentMusicName.empty() && index >= 0) {
                const TSoundInfo& s = Sounds[static_cast<std::size_t>(index)];
                // Catches a track that is recorded as playing although its channel has gone quiet.
                // Fading tracks are left out, because Play would cancel their fade.
                if (s.Playing && !SoundSystem->IsPlaying(index) && !s.FadingIn && !s.FadingOut)
                    Play(CurrentMusicName, soundlinks::OptionMusic(), true, 0);
            }
        }
    }
    for (std::size_t i = 0; i < Sounds.size(); ++i) {
        TSoundInfo& s = Sounds[i];
        const int index = static_cast<int>(i);
        if (s.FadingIn) {
            // Only a fade that moves can arrive: a fade-in towards a target it already sits at keeps its
            // flag, so the keep-alive leaves such a track alone.
            if (s.Volume < s.FadeInTarget) {
                // The level is kept as a double because one step may be less than a unit of
                // volume. At 0.4 per step from 0 it reads 0.4, 0.8, 1.2 and the volume 0, 1, 1;
                // adding to the rounded volume would stay at 0 for good.
                s.FadeInLevel += t * s.FadeInSpeed;
                s.Volume = static_cast<int>(std::lround(s.FadeInLevel));
                if (s.Volume >= s.FadeInTarget) {
                    s.FadeInLevel = 0;
                    s.Volume = s.FadeInTarget;
                    s.FadingIn = 0;
                }
            }
            SoundSystem->SetVolume(index, s.Volume);
        }
        if (s.FadingOut) {
            if (s.Volume > s.FadeOutTarget) {
                s.FadeOutLevel -= t * s.FadeOutSpeed;
                s.Volume = static_cast<int>(std::lround(s.FadeOutLevel));
            }
            // A fade-out that has nothing left to lower ends at once, so a silent track does not play on.
            if (s.Volume <= s.FadeOutTarget) {
                s.FadeOutLevel = 0;
                s.Volume = s.FadeOutTarget;
                s.FadingOut = 0;
                // Stop saves the position, and the record keeps the fade's end volume. A later
                // Resume therefore goes on from the same place at that volume, and ChangeMusic can
                // fade it in from there.
                Stop(s.Name);
            }
            SoundSystem->SetVolume(index, s.Volume);
        }
    }
}

void ChangeMusic(std::string oldTrack, std::string newTrack, bool, double fadeSpeed, double volumeFactor) {
    if (soundlinks::SoundOff() || !MusicObject) return;
    if (newTrack.empty() || CurrentMusicName == newTrack) return;
    soundlinks::Log("Mixing music...", 1);
    // With reference parameters this assignment would also change an oldTrack that refers to
    // CurrentMusicName, and the new track would be faded out instead of the old.
    CurrentMusicName = newTrack;
    if (!oldTrack.empty()) MusicObject->StartFadeOut(oldTrack, fadeSpeed, 0.0);
    MusicObject->Resume(newTrack);
    // Resume comes first, so the track runs at its stored volume and the fade rises from there.
    // With the option at 8 and a factor of 0.5 the target is 0.4, which StartFadeIn stores as 40.
    MusicObject->StartFadeIn(newTrack, fadeSpeed, soundlinks::OptionMusic() / 10.0 * volumeFactor);
}

// --- start-up ---

bool InitializeSoundDevice() {
    soundlinks::Log("Initializing sound device...", 0);
    std::string error;
    if (!platform::Audio().OpenDevice(&error)) {
        soundlinks::Log("Error Initializing sound device!", 0);
        if (!error.empty()) soundlinks::Log(error, 0);
        soundlinks::SetSoundOff(true);
        return false;
    }
    // Written on success too, so that a flag left over from earlier does not keep the sound off.
    soundlinks::SetSoundOff(false);
    return true;
}

std::filesystem::path PrebuiltSoundCachePath() {
    return soundlinks::GamePath("Data\\Sound\\Snd.tor");
}

std::filesystem::path SoundCachePath() {
    return soundlinks::DataPath("Data\\Snd.tor");
}

void LoadMusicAndSounds() {
    if (!SoundSystem) SoundSystem = std::make_unique<TBassSoundSystem>();
    if (TSoundArchive* music = soundlinks::MusicArchive()) SoundSystem->LoadArchive(*music, true);
    LoadSoundCache(false);
}

bool ConvertSoundsToWaves(TSoundArchive& archive) {
    std::vector<platform::CachedSound> items;
    bool complete = true;
    const int n = archive.Open() ? archive.RecordCount() : 0;
    for (int i = 0; i < n; ++i) {
        soundlinks::LoadingProgressStep();
        const std::string key = archive.RecordKey(i);
        if (TBassSoundSystem::ClassOfFile(key) != 3) continue;
        std::vector<std::uint8_t> bytes;
        std::optional<platform::DecodedPcm> pcm;
        if (archive.ReadRecord(key, bytes)) pcm = platform::DecodeVorbis(bytes);
        if (!pcm) {
            // A record that does not decode is left out, and the cache is not trusted this time.
            soundlinks::Log("Unable to convert sound " + key, 0);
            soundlinks::ShowMessage("Error converting sound! Terminating..");
            soundlinks::RequestClose();
            complete = false;
            continue;
        }
        // "/ButtonOver.ogg" becomes "/ButtonOver.wav", the form in which the game asks for
        // effects; the leading slash stays part of the name.
        const std::string name = key.substr(0, key.find_last_of('.')) + ".wav";
        platform::CachedSound item{name, platform::BuildWave(pcm->format, pcm->data)};
        // The wave just built is read back in the way the cache loader will read it, so one that
        // would not parse later is caught before it is saved.
        auto sound = platform::ParseWave(item.wave);
        if (!sound) {
            soundlinks::Log("Unable to convert sound " + key, 0);
            complete = false;
            continue;
        }
        platform::Audio().AddEffect(name, std::make_shared<const platform::PcmSound>(std::move(*sound)));
        items.push_back(std::move(item));
    }
    // The loop goes on after a bad record, but a single failure is enough to leave the cache file
    // unwritten, so a partial set is not taken for a whole one.
    if (!complete) return false;
    std::string error;
    if (!platform::WriteSoundCache(SoundCachePath(), items, &error)) {
        soundlinks::Log("Unable to write the sound cache: " + error, 0);
        return false;
    }
    return true;
}

void LoadSoundCache(bool retry) {
    TSoundArchive* archive = soundlinks::SoundFxArchive();
    if (archive) archive->Open();
    const bool off = soundlinks::SoundOff();

    std::error_code ec;
    // An existing prebuilt cache settles the matter: the converted cache is neither built nor
    // read, even when loading the prebuilt one fails. The error_code overload reports a failed
    // lookup as false instead of throwing.
    if (std::filesystem::exists(PrebuiltSoundCachePath(), ec)) {
        if (!off && !LoadCollectionFrom(PrebuiltSoundCachePath())) soundlinks::SetOptionSndCache(false);
        return;
    }
    if (off) return;
    // Limits the work to one conversion. With the option off, the records are converted and the
    // file is loaded, and a failure ends there. With the option on but the file unreadable, the
    // option is cleared and the function calls itself once with retry set, which converts; a
    // second failure ends there.
    bool convertedNow = false;
    if (!soundlinks::OptionSndCache()) {
        convertedNow = true;
        bool written = false;
        try {
            written = archive && ConvertSoundsToWaves(*archive);
        } catch (const std::exception& e) {
            soundlinks::Log(std::string("Error converting sounds: ") + e.what(), 0);
            soundlinks::ShowMessage("Error converting sounds");
            soundlinks::RequestClose();
        }
        // The flag says a whole cache exists: it is set only once one was written.
        if (written) {
            soundlinks::SetOptionSndCache(true);
            if (!soundlinks::WriteGameIniOption("SndCache", "1"))
                soundlinks::Log("Unable to write game.ini", 0);
        }
    }
    if (!LoadCollectionFrom(SoundCachePath())) {
        soundlinks::SetOptionSndCache(false);
        // One rebuild for a cache that was there but unreadable; a conversion that has just failed is not
        // run a second time.
        if (!retry && !convertedNow) LoadSoundCache(true);
    }
}

void CreateMusicObject() {
    if (MusicObject) MusicObject->Kill();
    MusicObject.Reset();
    // The engine owns its sprites; without it there is nothing to keep the object (and no music).
    if (!MusicSpriteEngine) return;
    auto* object = new TMusicNilObject(MusicSpriteEngine);
    MusicObject = object;
    const int count = SoundSystem ? SoundSystem->Count : 0;
    // Record i takes the name of track i, because the music methods pass their index in Sounds
    // straight to SoundSystem. Without a sound system the list stays empty and lookups by name
    // find nothing.
    for (int i = 0; i < count; ++i) {
        TSoundInfo info;
        info.Name = SoundSystem->GetSoundName(i);
        object->Sounds.push_back(std::move(info));
    }
}

void CloseSoundDevice() {
    // The sounds go before the device they play on. From here on SoundSystem is null, which the
    // music methods test before they use it.
    SoundSystem.reset();
    platform::Audio().ClearEffects();
    platform::Audio().CloseDevice();
}
