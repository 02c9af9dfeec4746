#pragma once
// A fresh folder under the system's temporary folder, removed with its contents at the end of a test.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    explicit TempDir(const std::string& tag = "kelvaro");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The folder of the built game (executable, Data/, tdata.asd).
std::filesystem::path BuildDir();
std::filesystem::path SourceDir();

} // namespace testing_support
