// kelvaro-soundcheck [SECONDS]: makes two music tracks and two effects with the data generator's
// instruments and plays a short script through the game's sound unit on the real device, stepping the
// music object 105 times a second: the main menu's track fades in, a button click at 4 s, a change to
// the first level's track at 5 s (a cross-fade), a tile match at 8 s.
// With SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE the device writes what it mixes (32-bit float stereo):
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=cap.raw kelvaro-soundcheck 10
//   sox -t raw -e floating-point -b 32 -r 44100 -c 2 cap.raw -b 16 cap.wav && sox cap.wav -n stat
#include "datagen/SoundSynth.h"

#include "platform/Audio.h"
#include "platform/AudioVorbis.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/SoundAndMusicUnit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::vector<std::uint8_t> Encode(const soundsynth::Sound& s, float quality) {
    return platform::EncodeVorbis(s.samples, s.channels, quality);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const auto folder =
        std::filesystem::temp_directory_path() / ("kelvaro-soundcheck-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    TMemorySoundArchive music, effects;
    for (const auto& style : soundsynth::MusicStyles())
        if (style.name == "/tr01_mainmenu.ogg" || style.name == "/tr02_gameplay01.ogg")
            music.records[std::string(style.name)] = Encode(soundsynth::Music(style, 8), 0.15f);
    effects.records["/ButtonClick.ogg"] = Encode(soundsynth::Effect("/ButtonClick.wav"), 0.3f);
    effects.records["/Dice_Match_match.ogg"] = Encode(soundsynth::Effect("/Dice_Match_match.wav"), 0.3f);

    GameOptions.Music = 10;
    GameOptions.SoundFx = 10;
    GameOptions.DataFolder = folder.string();
    platform::SetRootOverridesForTests(folder, folder);
    soundlinks::SetArchives(&music, &effects);
    TSpriteEngine engine(nullptr, nullptr);
    MusicSpriteEngine = &engine;
    CurrentScene = 4;

    if (!InitializeSoundDevice()) {
        std::fprintf(stderr, "kelvaro-soundcheck: no sound device\n");
        return 1;
    }
    LoadMusicAndSounds();
    CreateMusicObject();
    CurrentScene = 5;

    const int steps = static_cast<int>(seconds * 105);
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < steps; ++step) {
        if (step == 0) ChangeMusic(CurrentMusicName, "/tr01_mainmenu.ogg", true, 4.0, 1.0);
        if (step == 4 * 105) PlaySoundFx("/ButtonClick.wav");
        if (step == 5 * 105) ChangeMusic(CurrentMusicName, "/tr02_gameplay01.ogg", true, 4.0, 1.0);
        if (step == 8 * 105) PlaySoundFx("/Dice_Match_match.wav");
        engine.Move(1.0);
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(static_cast<long long>(step + 1) * 1000000 / 105));
    }
    SoundSystem.reset();
    platform::Audio().CloseDevice();
    MusicSpriteEngine = nullptr;
    for (const auto& line : soundlinks::Trace().log) std::printf("log: %s\n", line.c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
