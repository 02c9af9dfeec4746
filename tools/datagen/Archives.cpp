/*
 * Builds the one list of archive names that both the generator and the completeness check work
 * from, and registers a producer that declares each of them, so a name added to the list is
 * written and also searched.
 */
#include "Archives.h"

#include "Generator.h"

namespace datagen {

std::vector<std::string> GameArchives() {
    std::vector<std::string> names = {
        kMainArchive,
        kParticlesArchive,
        kLoadingArchive,
        kInterfaceArchive,
        "Data/Graphic/_Data_IF_bs.dan",
        "Data/Graphic/_Data_Map1.dan",
        "Data/Graphic/_Data_Map2.dan",
        "Data/Graphic/_Data_Map3.dan",
        "Data/Graphic/_Data_MM.dan",
        kObjectsArchive,
        "Data/Graphic/_Tutorial.dan",
        kFreeGameArchive,
        "Data/Graphic/_Levels.dan",
        "Data/Graphic/_SL.dan",
    };
    // The numbered names run from 1 to 6 for the levels but from 0 to 7 for the "_SL_" archives.
    for (int e = 1; e <= 6; ++e) names.push_back("Data/Graphic/_Levels_" + std::to_string(e) + ".dan");
    for (int s = 0; s <= 7; ++s) names.push_back("Data/Graphic/_SL_" + std::to_string(s) + ".dan");
    names.push_back(kMusicArchive);
    names.push_back(kSoundArchive);
    names.push_back(kResourcePack);
    return names;
}

namespace {
// An archive that no producer fills yet is still written: the game opens every one of them.
void DeclareGameArchives(Context& context) {
    for (const auto& name : GameArchives()) context.DeclareArchive(name);
}
} // namespace
KELVARO_DATAGEN_PRODUCER(DeclareGameArchives);

} // namespace datagen
