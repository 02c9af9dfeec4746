/*
 * Two copies of a program agree on who runs: the first to acquire a name in a folder takes the
 * role First, a later one becomes Second and asks the first over a Unix socket to raise its
 * window. The first answers only when Poll is called, so most tests run it on a thread. Acquire
 * has to come before Poll or a request, since it decides the role.
 */
#include "platform/InstanceGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::InstanceGuard;
using testing_support::TempDir;

namespace {

// Keeps answering second copies on a thread, as the running game's loop does.
struct RunningCopy {
    InstanceGuard guard;
    // Counted on the loop thread and read by the test thread, hence atomic.
    std::atomic<int> raised{0};
    std::atomic<bool> stop{false};
    std::thread loop;
    RunningCopy(const std::filesystem::path& folder, const std::string& name) : guard(folder, name) {}
    // Kept apart from the constructor so that a test can acquire the lock and check the role
    // before the thread begins to poll.
    void Start() {
        loop = std::thread([this] {
            while (!stop) {
                guard.Poll([this] { ++raised; });
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~RunningCopy() {
        // The thread uses guard and the counters, so it must end before they are destroyed. The
        // joinable check covers a test that stopped before Start.
        stop = true;
        if (loop.joinable()) loop.join();
    }
};

} // namespace

TEST(InstanceGuard, SecondCopyAsksTheFirstToRaiseItsWindow) {
    TempDir dir;
    RunningCopy first(dir.Path(), "Morrowlark.Brisvanekelvaro");
    ASSERT_EQ(first.guard.Acquire(), InstanceGuard::Role::First);
    first.Start();

    InstanceGuard second(dir.Path(), "Morrowlark.Brisvanekelvaro");
    EXPECT_EQ(second.Acquire(), InstanceGuard::Role::Second);
    EXPECT_TRUE(second.AskRunningCopyToRaise(2000));
    EXPECT_EQ(first.raised, 1);

    // Another executable name is another game.
    InstanceGuard other(dir.Path(), "Morrowlark.Brisvaneother");
    EXPECT_EQ(other.Acquire(), InstanceGuard::Role::First);
}

TEST(InstanceGuard, TheLockDiesWithItsHolderAndAStaleSocketIsReplaced) {
    TempDir dir;
    {
        InstanceGuard gone(dir.Path(), "g");
        ASSERT_EQ(gone.Acquire(), InstanceGuard::Role::First);
    }
    // A socket file left behind by a copy that crashed.
    { std::ofstream(dir / "g.sock") << "x"; }
    // Binding a Unix socket to a path that already exists fails, so taking over means removing the
    // leftover file first. The request further down shows that the new socket really answers.
    RunningCopy next(dir.Path(), "g");
    ASSERT_EQ(next.guard.Acquire(), InstanceGuard::Role::First);
    next.Start();
    InstanceGuard second(dir.Path(), "g");
    ASSERT_EQ(second.Acquire(), InstanceGuard::Role::Second);
    EXPECT_TRUE(second.AskRunningCopyToRaise(2000));
}

TEST(InstanceGuard, NoAnswerMeansGivingUpAfterTheWait) {
    TempDir dir;
    InstanceGuard silent(dir.Path(), "s");
    ASSERT_EQ(silent.Acquire(), InstanceGuard::Role::First); // holds the lock but never answers
    InstanceGuard second(dir.Path(), "s");
    ASSERT_EQ(second.Acquire(), InstanceGuard::Role::Second);
    // Nobody polls the first guard, so the request can end only by running out of time; a wait of
    // 50 keeps the test short.
    EXPECT_FALSE(second.AskRunningCopyToRaise(50));
}

TEST(InstanceGuard, SecondGameExecutableEndsAtOnceWithoutTouchingAnyFile) {
    TempDir runtime, home;
    const auto exe = testing_support::BuildDir() / "kelvaro";
    // Has to equal the name the executable forms for itself, here ending in "kelvaro". With
    // another name the child would be First and start the game instead of ending.
    RunningCopy first(runtime.Path(), "Morrowlark.Brisvane" + exe.filename().string());
    ASSERT_EQ(first.guard.Acquire(), InstanceGuard::Role::First);
    first.Start();

    // The child gets a copy of the calling thread alone; the loop thread goes on answering in the
    // parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The shared runtime folder lets the child find the lock held above, while the empty data
        // home reveals any file it writes.
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. It ends the child without running the rest of the test a
        // second time, and 127 fails the exit status check below.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(first.raised, 1);
    // No log, no options, no folder: the data home is as empty as it was.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST(InstanceGuard, ACopyThatGaveUpCannotTakeTheRunningGameDown) {
    TempDir dir;
    InstanceGuard first(dir.Path(), "p");
    ASSERT_EQ(first.Acquire(), InstanceGuard::Role::First);
    // A second copy that asked and went away before the answer.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", first.SocketPath().c_str());
    // The kernel completes the connection while it waits in the listener's queue, so this works
    // before the first copy has polled, all on one thread.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(write(fd, "1", 1), 1);
    close(fd);
    int raised = 0;
    first.Poll([&] { ++raised; }); // answering a closed socket must not raise SIGPIPE
    EXPECT_EQ(raised, 1);
}
