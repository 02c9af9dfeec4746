// The language files: every file of the sources' lang/ folder goes into the resource pack under
// "Data/Lang/" with its own name, as the game reads them ("Data\Lang\main.ini").
#include "Archives.h"
#include "Generator.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

namespace datagen {

namespace {
void PackLanguageFiles(Context& context) {
    const auto folder = context.Sources() / "lang";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".ini") files.push_back(entry.path());
    if (ec) std::cerr << "kelvaro-datagen: no language folder " << folder << "\n";
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        context.AddRecord(kResourcePack, "Data/Lang/" + file.filename().string(), 2, std::move(bytes));
    }
}
} // namespace
KELVARO_DATAGEN_PRODUCER(PackLanguageFiles);

} // namespace datagen
