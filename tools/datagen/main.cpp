// kelvaro-datagen OUTDIR [--sources DIR]: writes the game's data set (OUTDIR/Data/..., OUTDIR/tdata.asd).
// kelvaro-datagen --check GAMEDIR --code SRCDIR: every data name the code asks for exists in GAMEDIR.
// kelvaro-datagen --contact-sheet ARCHIVE OUT.png: all images of one archive in one picture.
#include "Check.h"
#include "ContactSheet.h"
#include "Generator.h"

#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: kelvaro-datagen OUTDIR [--sources DIR]\n"
                 "       kelvaro-datagen --check GAMEDIR --code SRCDIR\n"
                 "       kelvaro-datagen --contact-sheet ARCHIVE OUT.png\n";
    return 2;
}

int Generate(const std::filesystem::path& out, const std::filesystem::path& sources) {
    datagen::Context context(out, sources);
    std::vector<std::future<bool>> jobs;
    for (const auto& producer : datagen::Producers()) {
        jobs.push_back(std::async(std::launch::async, [&context, producer] {
            try {
                producer.run(context);
                return true;
            } catch (const std::exception& e) {
                std::cerr << "kelvaro-datagen: " << producer.name << ": " << e.what() << "\n";
                return false;
            }
        }));
    }
    bool ok = true;
    for (auto& job : jobs) ok = job.get() && ok;
    ok = datagen::WriteOutput(context) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    if (std::strcmp(argv[1], "--contact-sheet") == 0) {
        if (argc != 4) return Usage();
        return datagen::WriteContactSheet(argv[2], argv[3]) ? 0 : 1;
    }
    if (std::strcmp(argv[1], "--check") == 0) {
        if (argc != 5 || std::strcmp(argv[3], "--code") != 0) return Usage();
        return datagen::CheckCompleteness(argv[2], argv[4], std::cout) ? 0 : 1;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::path sources = "data";
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--sources") == 0) sources = argv[++i];
    return Generate(out, sources);
}
