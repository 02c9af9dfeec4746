// kelvaro-datagen OUTDIR [--sources DIR] [--timings]: writes the game's data set (OUTDIR/Data/...,
// OUTDIR/tdata.asd).
// kelvaro-datagen --check GAMEDIR --code SRCDIR [--pending FILE]: every data name the code asks for exists
// in GAMEDIR (names on the pending list may still be missing).
// kelvaro-datagen --contact-sheet ARCHIVE OUT.png: all images of one archive in one picture.
#include "Check.h"
#include "ContactSheet.h"
#include "Generator.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <vector>

// Font and rendering libraries keep process-wide caches to the end; they are not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:librsvg\nleak:libpango\nleak:libglib\nleak:libgobject\n";
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

namespace {

int Usage() {
    std::cerr << "usage: kelvaro-datagen OUTDIR [--sources DIR] [--timings]\n"
                 "       kelvaro-datagen --check GAMEDIR --code SRCDIR [--pending FILE]\n"
                 "       kelvaro-datagen --contact-sheet ARCHIVE OUT.png\n";
    return 2;
}

int Generate(const std::filesystem::path& out, const std::filesystem::path& sources, bool timings) {
    datagen::Context context(out, sources);
    std::vector<std::future<bool>> jobs;
    for (const auto& producer : datagen::Producers()) {
        jobs.push_back(std::async(std::launch::async, [&context, producer, timings] {
            try {
                const auto start = std::chrono::steady_clock::now();
                producer.run(context);
                if (timings)
                    std::cerr
                        << producer.name << ": "
                        << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                        << " s\n";
                return true;
            } catch (const std::exception& e) {
                std::cerr << "kelvaro-datagen: " << producer.name << ": " << e.what() << "\n";
                return false;
            }
        }));
    }
    bool ok = true;
    for (auto& job : jobs) ok = job.get() && ok;
    const auto start = std::chrono::steady_clock::now();
    ok = datagen::WriteOutput(context) && ok;
    if (timings)
        std::cerr << "writing: "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                  << " s\n";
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
        if ((argc != 5 && argc != 7) || std::strcmp(argv[3], "--code") != 0) return Usage();
        if (argc == 7 && std::strcmp(argv[5], "--pending") != 0) return Usage();
        return datagen::CheckCompleteness(argv[2], argv[4], std::cout, argc == 7 ? argv[6] : "") ? 0 : 1;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::path sources = "data";
    bool timings = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sources") == 0 && i + 1 < argc)
            sources = argv[++i];
        else if (std::strcmp(argv[i], "--timings") == 0)
            timings = true;
    }
    return Generate(out, sources, timings);
}
