/*
 * Decides by a file lock which copy is the first, and lets later copies reach it through a UNIX
 * socket. Acquire comes first: the copy that gets Role::First then calls Poll regularly, while one
 * that gets Role::Second calls AskRunningCopyToRaise. The exchange is one byte each way, "1" as
 * the request and "2" as the answer.
 */
#include "platform/InstanceGuard.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string s = path.string();
    // A path exactly as long as sun_path is refused too, since the closing zero must fit.
    if (s.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, s.c_str(), s.size() + 1);
    return true;
}

} // namespace

InstanceGuard::InstanceGuard(std::filesystem::path folder, std::string name)
    : lockPath_(folder / (name + ".lock")), socketPath_(folder / (name + ".sock")) {}

InstanceGuard::~InstanceGuard() {
    // The socket file goes while the lock is still held; the other way round, a new copy could
    // take the lock and have its fresh socket deleted.
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) close(lockFd_); // releases the lock
}

std::filesystem::path InstanceGuard::DefaultFolder(const std::filesystem::path& fallback) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime)) return runtime;
    return fallback;
}

InstanceGuard::Role InstanceGuard::Acquire() {
    std::error_code ec;
    std::filesystem::create_directories(lockPath_.parent_path(), ec);
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor and holding the
    // lock after the game ends.
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return Role::Failed;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int error = errno;
        close(lockFd_);
        lockFd_ = -1;
        return error == EWOULDBLOCK ? Role::Second : Role::Failed;
    }
    // We hold the lock, so a socket file left here belongs to a copy that died.
    unlink(socketPath_.c_str());
    sockaddr_un address;
    // The lock alone makes this the first copy. Without a socket listenFd_ stays -1, and Poll does
    // nothing.
    if (!FillAddress(socketPath_, address)) return Role::First;
    // Non-blocking so that accept4 in Poll returns at once when nobody is waiting.
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ >= 0 && (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                           listen(listenFd_, 4) != 0)) {
        close(listenFd_);
        listenFd_ = -1;
    }
    if (listenFd_ >= 0) chmod(socketPath_.c_str(), 0600);
    return Role::First;
}

bool InstanceGuard::AskRunningCopyToRaise(int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(socketPath_, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, "1", 1, MSG_NOSIGNAL) == 1) {
        // connect succeeds once the request is queued, so this wait covers the time until the
        // running copy next calls Poll.
        pollfd p{fd, POLLIN, 0};
        char reply = 0;
        if (poll(&p, 1, timeoutMs) == 1 && read(fd, &reply, 1) == 1) answered = reply == '2';
    }
    close(fd);
    return answered;
}

void InstanceGuard::Poll(const std::function<void()>& onRaise) {
    if (listenFd_ < 0) return;
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        // Only a copy started by the same user may bring the window forward.
        ucred peer{};
        socklen_t length = sizeof peer;
        const bool sameUser =
            getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
        pollfd p{fd, POLLIN, 0};
        char request = 0;
        // The accepted socket blocks, so a silent peer is given 200 ms before it is dropped; the
        // caller's loop stands still meanwhile.
        if (sameUser && poll(&p, 1, 200) == 1 && read(fd, &request, 1) == 1 && request == '1') {
            // Runs before the answer is sent, so the asking copy hears back only after onRaise has
            // returned.
            if (onRaise) onRaise();
            // The asking copy may have given up and gone: no SIGPIPE for the running game.
            [[maybe_unused]] const auto sent = send(fd, "2", 1, MSG_NOSIGNAL);
        }
        close(fd);
    }
}

} // namespace platform
