#pragma once
// One running copy per user and executable. The first copy holds a lock file and listens on a UNIX
// socket beside it; a second copy asks it (through the socket) to raise its window and then ends,
// without doing any start-up work of its own.
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class InstanceGuard {
public:
    // folder: where the lock and the socket live; name: "Morrowlark.Brisvane" + the executable's name.
    InstanceGuard(std::filesystem::path folder, std::string name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    enum class Role { First, Second, Failed };
    // Takes the lock, or finds the running copy.
    Role Acquire();
    // A second copy: asks the running copy to come forward; true when it answered within the time.
    bool AskRunningCopyToRaise(int timeoutMs = 5000);
    // The running copy: answers waiting requests (call from the main loop); onRaise runs per request.
    void Poll(const std::function<void()>& onRaise);

    const std::filesystem::path& LockPath() const { return lockPath_; }
    const std::filesystem::path& SocketPath() const { return socketPath_; }

    // $XDG_RUNTIME_DIR, else the given fallback (the application-data folder).
    static std::filesystem::path DefaultFolder(const std::filesystem::path& fallback);

private:
    std::filesystem::path lockPath_;
    std::filesystem::path socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
};

} // namespace platform
