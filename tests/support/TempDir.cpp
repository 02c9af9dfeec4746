/*
 * Makes a uniquely named folder that is deleted with its object, and passes on the build and
 * source paths set by macros.
 */
#include "support/TempDir.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // With ec a failed removal is not thrown as a filesystem_error out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path BuildDir() {
    return KELVARO_BUILD_DIR;
}
std::filesystem::path SourceDir() {
    return KELVARO_SOURCE_DIR;
}

} // namespace testing_support
