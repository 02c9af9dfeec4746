#include "Generator.h"

#include <fstream>
#include <iostream>

namespace datagen {

void Context::WriteFile(const std::string& relativePath, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[relativePath].assign(bytes.begin(), bytes.end());
}

void Context::WriteText(const std::string& relativePath, const std::string& text) {
    WriteFile(relativePath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void Context::AddRecord(const std::string& archivePath, const std::string& key, int kind,
                        std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    archives_[archivePath][key] = ArchiveRecord{kind, std::move(bytes)};
}

std::vector<Producer>& ProducerList() {
    static std::vector<Producer> producers;
    return producers;
}

int RegisterProducer(const char* name, ProducerFn run) {
    ProducerList().push_back({name, run});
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
    bool ok = true;
    for (const auto& [path, bytes] : context.Files()) ok = WriteWhole(context.Out() / path, bytes) && ok;
    // Archives are written by the archive writer once it is in place (see Archives.cpp).
    return ok;
}

} // namespace datagen
