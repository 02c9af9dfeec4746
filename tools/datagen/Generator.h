#pragma once
// The data generator's framework: producers register themselves and each writes its part of the data
// set (plain files, archive records) through one Context. Producers run in parallel; the Context keeps
// what they hand over and writes everything sorted, so the output is the same bytes on every run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace datagen {

struct ArchiveRecord {
    int kind = 2; // 1 image record, 2 plain file
    std::vector<std::uint8_t> bytes;
};

class Context {
public:
    Context(std::filesystem::path out, std::filesystem::path sources)
        : out_(std::move(out)), sources_(std::move(sources)) {}

    const std::filesystem::path& Out() const { return out_; }
    // The authored sources (the repository's data/ folder).
    const std::filesystem::path& Sources() const { return sources_; }

    // A plain file of the game's folder, by its path relative to it ("Data/Levels/Locations.ini").
    void WriteFile(const std::string& relativePath, std::span<const std::uint8_t> bytes);
    void WriteText(const std::string& relativePath, const std::string& text);
    // A record of an archive of the game's folder ("Data/Graphic/Main.dan", "tdata.asd").
    void AddRecord(const std::string& archivePath, const std::string& key, int kind,
                   std::vector<std::uint8_t> bytes);
    // An image record (kind 1) of patterns of equal size, laid one after another (B,G,R,A rows).
    void AddImage(const std::string& archivePath, const std::string& key, int patternWidth, int patternHeight,
                  int patternCount, std::span<const std::uint8_t> bgraPatterns);
    // Makes sure an archive is written, even when no producer fills it.
    void DeclareArchive(const std::string& archivePath);

    // Everything handed over so far (for the writers and the completeness check).
    const std::map<std::string, std::vector<std::uint8_t>>& Files() const { return files_; }
    const std::map<std::string, std::map<std::string, ArchiveRecord>>& Archives() const { return archives_; }

    // Set when a name was produced twice (reported on the spot); the output is then refused.
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
    std::filesystem::path out_;
    std::filesystem::path sources_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::map<std::string, std::map<std::string, ArchiveRecord>> archives_;
};

using ProducerFn = void (*)(Context&);

struct Producer {
    const char* name;
    ProducerFn run;
};

// Registers a producer; used through KELVARO_DATAGEN_PRODUCER at namespace scope.
int RegisterProducer(const char* name, ProducerFn run);
const std::vector<Producer>& Producers();

// Writes the files and archives of a context into its output folder.
bool WriteOutput(const Context& context);

} // namespace datagen

#define KELVARO_DATAGEN_PRODUCER(fn)                                                                         \
    [[maybe_unused]] static const int kelvaro_producer_##fn = ::datagen::RegisterProducer(#fn, fn)
