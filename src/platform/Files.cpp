/*
 * Reads and replaces whole files through POSIX descriptors. A write fills a uniquely named
 * temporary file, syncs and closes it, and only then renames it over the target; a failed step is
 * logged and the temporary file removed. The text overload goes through the same path as the byte
 * one.
 */
#include "platform/Files.h"

#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Guards g_beforeRename, which one thread may set while another is writing.
std::mutex g_hookMutex;
std::function<bool(const std::filesystem::path&)> g_beforeRename;

std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the remainder.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name of our own beside the target; O_EXCL makes sure no other writer shares it.
int CreateTemp(const std::filesystem::path& path, std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        // For save.dat in process 4321 the first name is save.dat.tmp-4321-0. Staying in the
        // target's folder keeps the rename within one directory.
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors go back to the caller with
        // errno intact.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a directory read-only can succeed, so the file type is checked here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is only a hint for the allocation; the loop reads until end of file, even if the
    // file has grown or shrunk.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log("Cannot read " + path.string() + ": " + ErrnoText());
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

bool WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temp;
    const int fd = CreateTemp(path, temp);
    if (fd < 0) {
        Log("Unable to write to " + path.string() + ": " + ErrnoText());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok) Log("Unable to write to " + path.string() + ": " + ErrnoText());
    // close can report a late write error. It runs in either case, but is logged only if nothing
    // failed earlier.
    if (::close(fd) != 0 && ok) {
        Log("Unable to write to " + path.string() + ": " + ErrnoText());
        ok = false;
    }
    if (ok) {
        std::function<bool(const std::filesystem::path&)> hook;
        {
            // The hook is copied under the lock and called outside it, so it may itself call
            // SetBeforeRenameHookForTests without deadlock.
            std::lock_guard lock(g_hookMutex);
            hook = g_beforeRename;
        }
        if (hook && !hook(temp)) return false;
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            Log("Unable to write to " + path.string() + ": " + ErrnoText());
            ok = false;
        }
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
    return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void SetBeforeRenameHookForTests(std::function<bool(const std::filesystem::path&)> hook) {
    std::lock_guard lock(g_hookMutex);
    g_beforeRename = std::move(hook);
}

} // namespace platform
