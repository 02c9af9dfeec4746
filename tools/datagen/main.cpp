// kelvaro-datagen OUTDIR [--sources DIR]: writes the game's data set (OUTDIR/Data/..., OUTDIR/tdata.asd).
#include "Generator.h"

#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: kelvaro-datagen OUTDIR [--sources DIR]\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::path sources = "data";
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--sources") == 0) sources = argv[++i];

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
