/*
 * Checks the life of the library as a whole process sees it: initialising, shutting down, starting
 * again and exiting without a shut-down. The tests in this process share the single CGlobal
 * instance, so each one that initialises the library also shuts it down, and the release list is
 * emptied before it is counted. The exit case runs in a forked child, because a hang or crash
 * during process exit could not be observed from inside.
 */
#include "libmedialink/media_global.h"
#include "libmedialink/medialink.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> g_heldDeleted{0};

// A release-list object a session may still hold (or has let go).
class HeldNetObject : public CPoolObject {
public:
    // A held object counts one reference and is not released; the other kind starts out ready for
    // the next sweep. LetGo turns the first into the second.
    explicit HeldNetObject(bool held)
    {
        m_refCount = held ? 1 : 0;
        m_released = held ? 0 : 1;
    }
    ~HeldNetObject() override { ++g_heldDeleted; }
    void LetGo()
    {
        m_refCount = 0;
        m_released = 1;
    }
};

// A forked child; killed and reaped when the test leaves without having reaped it.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ~ChildProcess()
    {
        // WaitFor sets the pid to -1 once the child is reaped. The check matters because kill with
        // -1 would signal every process the user may reach, and a reaped pid may belong to another
        // process by then.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would kill and reap the same pid a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The wait status once the child ended within the limit; false when it did not.
    bool WaitFor(std::chrono::milliseconds limit, int& status)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            // WNOHANG returns 0 while the child still runs, so the loop polls every 20 ms until
            // the deadline. A negative result means there is no such child to wait for, and
            // waiting longer would not help.
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return true;
            }
            if (done < 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

private:
    pid_t m_pid;
};

} // namespace

TEST(MediaLinkLibrary, InitialiseOnceThenShutDownAndAgain)
{
    EXPECT_EQ(MEDIALINK_UnInitialize(), 0) << "not initialised: nothing to do";
    // 200000 connections and 500 threads are out of range, yet initialising succeeds because the
    // pool sizes fall back to their defaults.
    ASSERT_EQ(MEDIALINK_Initialize(7, 200000, 0, 500), 0);
    CGlobal& global = CGlobal::Instance();
    EXPECT_EQ(global.GetInitFlag(), 7);
    EXPECT_TRUE(global.IsInPool());
    EXPECT_NE(MEDIALINK_GetDecHandle(), nullptr);

    EXPECT_EQ(MEDIALINK_Initialize(9, 128, 2000, 2), 0);
    EXPECT_EQ(global.GetInitFlag(), 7) << "a second initialisation changes nothing";

    EXPECT_EQ(MEDIALINK_SetDirSvr("127.0.0.1", 6605), 0);
    EXPECT_EQ(MEDIALINK_SetSession("abc"), 0);
    EXPECT_EQ(global.GetSession(), "abc");

    EXPECT_EQ(MEDIALINK_UnInitialize(), 0);
    EXPECT_FALSE(global.IsInPool());
    EXPECT_EQ(MEDIALINK_Initialize(3, 128, 2000, 2), 0) << "may be initialised again";
    EXPECT_EQ(global.GetInitFlag(), 3);
    EXPECT_EQ(MEDIALINK_UnInitialize(), 0);
}

TEST(MediaLinkLibrary, ShutDownDeletesOnlyReleasedObjects)
{
    CGlobal& global = CGlobal::Instance();
    // Earlier tests may have left released objects in the shared instance; they would spoil the
    // counts below.
    global.Sweep();
    ASSERT_EQ(global.ReleaseCount(), 0u);
    ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
    g_heldDeleted = 0;
    auto owned = std::make_unique<HeldNetObject>(true);
    HeldNetObject* held = owned.get();
    global.AddRelease(std::move(owned));
    global.AddRelease(std::make_unique<HeldNetObject>(false));

    // Shutting down removes just what is released, because a session may still point at a held
    // object.
    EXPECT_EQ(MEDIALINK_UnInitialize(), 0);
    EXPECT_EQ(g_heldDeleted, 1) << "only the released object is gone";
    ASSERT_EQ(global.ReleaseCount(), 1u) << "the held one survives the shut-down";

    held->LetGo(); // the object stays valid: the sweep can still take it
    // The result is not the number deleted: one object goes here and 0 comes back, with the list
    // now empty.
    EXPECT_EQ(global.Sweep(), 0u);
    EXPECT_EQ(g_heldDeleted, 2);
}

TEST(MediaLinkLibrary, ProcessExitsWithoutUnInitialise)
{
    // The child inherits no buffered output to write twice.
    std::fflush(nullptr);
    std::cout.flush();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        MEDIALINK_Initialize(0, 128, 2000, 2);
        std::exit(0); // as when main returns: exit handlers, then static destructors
    }
    // From here on a failed assertion, which leaves the test early, still kills and reaps the
    // child.
    ChildProcess child(pid);
    int status = 0;
    ASSERT_TRUE(child.WaitFor(std::chrono::seconds(10), status)) << "the process hangs at exit";
    // The exit status has a meaning only after a normal exit, so this is checked before
    // WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
