#pragma once
// The locations' scenery files, exposed for the checks that read them back.
#include <string>

namespace datagen {

// The number of buildings of location 0..17: 2, 3 or 4.
int ThemeBuildingCount(int loc);
// The text of "Data/LevelsThemes/locNN.ini" for location 0..17.
std::string LevelThemeText(int loc);

} // namespace datagen
