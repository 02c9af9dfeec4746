/*
 * Collects generated files and archive records in memory, then writes them to disk. Producers
 * enter themselves in one list during static initialisation; when run, they fill the maps of a
 * Context under its mutex, and WriteOutput reads those maps. WriteOutput takes no lock, so it may
 * start only after the last producer has returned. A duplicate name sets a flag instead of
 * stopping the run, so later duplicates are still reported before the final false.
 */
#include "Generator.h"

#include "platform/Archive.h"
#include "platform/Image.h"

#include <fstream>
#include <future>
#include <iostream>

namespace datagen {

void Context::WriteFile(const std::string& relativePath, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // Two producers writing one name would make the output depend on which finished last.
    if (files_.count(relativePath)) {
        std::cerr << "kelvaro-datagen: the file " << relativePath << " is produced twice\n";
        failed_ = true;
    }
    // After a duplicate the later bytes replace the earlier ones; failed_ still makes WriteOutput
    // return false.
    files_[relativePath].assign(bytes.begin(), bytes.end());
}

void Context::WriteText(const std::string& relativePath, const std::string& text) {
    WriteFile(relativePath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void Context::AddRecord(const std::string& archivePath, const std::string& key, int kind,
                        std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    auto& records = archives_[archivePath];
    if (records.count(key)) {
        std::cerr << "kelvaro-datagen: the record " << key << " of " << archivePath << " is produced twice\n";
        failed_ = true;
    }
    records[key] = ArchiveRecord{kind, std::move(bytes)};
}

// The record is built before AddRecord takes the lock, so producers can encode images at the same
// time.
void Context::AddImage(const std::string& archivePath, const std::string& key, int patternWidth,
                       int patternHeight, int patternCount, std::span<const std::uint8_t> bgraPatterns) {
    AddRecord(archivePath, key, platform::kRecordImage,
              platform::BuildImageRecord(patternWidth, patternHeight, patternCount, bgraPatterns));
}

void Context::DeclareArchive(const std::string& archivePath) {
    std::lock_guard lock(mutex_);
    // operator[] inserts an empty record map for a new name and leaves an existing one alone, so
    // this may come before or after AddRecord.
    archives_[archivePath];
}

std::vector<Producer>& ProducerList() {
    // A function-local static is built on first use, so registration works whatever order the
    // static initialisers run in.
    static std::vector<Producer> producers;
    return producers;
}

int RegisterProducer(const char* name, ProducerFn run) {
    ProducerList().push_back({name, run});
    // The result gives the registration macro a value to initialise its static int with, which is
    // what triggers the call.
    return static_cast<int>(ProducerList().size());
}

const std::vector<Producer>& Producers() {
    return ProducerList();
}

namespace {
bool WriteWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const auto temp = path.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which can fail on Windows while
        // the file is open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "kelvaro-datagen: cannot write " << temp << "\n";
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::cerr << "kelvaro-datagen: cannot rename " << temp << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}
} // namespace

bool WriteOutput(const Context& context) {
    bool ok = !context.Failed();
    // The write stands left of && so that it runs even when ok is already false.
    for (const auto& [path, bytes] : context.Files()) ok = WriteWhole(context.Out() / path, bytes) && ok;
    // The resource pack ("tdata.asd") and the ".dan" archives share one container; only the magic
    // differs. Records go in key order, so the bytes are the same on every run. Archives are packed
    // side by side: packing is most of the writing time.
    std::vector<std::future<bool>> jobs;
    for (const auto& [name, records] : context.Archives()) {
        std::error_code ec;
        std::filesystem::create_directories((context.Out() / name).parent_path(), ec);
        // The job copies the name but refers to the records, so the context must stay alive and
        // unchanged until the futures are collected below.
        jobs.push_back(std::async(std::launch::async, [&context, path = name, &records] {
            const bool pack = std::filesystem::path(path).extension() == ".asd";
            std::vector<platform::ArchiveEntryRef> entries;
            entries.reserve(records.size());
            for (const auto& [key, record] : records) entries.push_back({key, record.kind, record.bytes});
            if (platform::WriteArchive(context.Out() / path,
                                       pack ? platform::kPackMagic : platform::kArchiveMagic,
                                       std::span<const platform::ArchiveEntryRef>(entries)))
                return true;
            std::cerr << "kelvaro-datagen: cannot write archive " << path << "\n";
            return false;
        }));
    }
    for (auto& job : jobs) ok = job.get() && ok;
    return ok;
}

} // namespace datagen
