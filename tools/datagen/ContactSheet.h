#pragma once
// A contact sheet: every image of one archive in one PNG, each pattern in a cell, with the image's
// name, pattern size and count above its cells. For reviewing generated pictures.
#include <filesystem>

namespace datagen {

bool WriteContactSheet(const std::filesystem::path& archive, const std::filesystem::path& png);

} // namespace datagen
