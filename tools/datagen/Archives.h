#pragma once
// The archive files of the game's folder, by the names the game opens them with (forward slashes).
#include <string>
#include <vector>

namespace datagen {

inline constexpr const char* kMainArchive = "Data/Graphic/Main.dan";
inline constexpr const char* kParticlesArchive = "Data/Graphic/Particles.dan";
inline constexpr const char* kLoadingArchive = "Data/Graphic/_Data_Load.dan";
inline constexpr const char* kInterfaceArchive = "Data/Graphic/_Data_IF.dan";
inline constexpr const char* kObjectsArchive = "Data/Graphic/_Data.dan";
inline constexpr const char* kFreeGameArchive = "Data/Graphic/_FreeGame.dan";
inline constexpr const char* kMusicArchive = "Data/Sound/MusicData.dan";
inline constexpr const char* kSoundArchive = "Data/Sound/SoundData.dan";
inline constexpr const char* kResourcePack = "tdata.asd";

// Every archive the game opens, in the order of its start-up table, then the episode archives.
std::vector<std::string> GameArchives();

} // namespace datagen
