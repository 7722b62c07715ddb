#pragma once
// A program the journey starts: run with an argument vector and an
// environment, its output into a log file, stopped (SIGTERM, then SIGKILL)
// and reaped when the object goes.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace journey {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts args[0] (a path) with exactly env; stdout and stderr go to
    // logPath. False when it did not start.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& logPath);
    // Asks it to end (SIGTERM), waits up to grace, then kills it; reaps it.
    // The exit status, or -1 when it was killed or never ran.
    int Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    // True while it runs (reaps it when it has ended).
    bool Running();
    // Waits until it ends by itself, bounded; its exit status, -1 on time-out.
    int WaitForExit(std::chrono::milliseconds timeout);
    pid_t Pid() const { return m_pid; }
    const std::string& LogPath() const { return m_logPath; }

private:
    bool Reap(bool wait);

    pid_t m_pid = -1;
    int m_status = -1;
    bool m_reaped = true;
    std::string m_logPath;
};

// Runs a program to its end, bounded by timeout (killed then); its exit
// status, or -1 when it did not start or was killed.
int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
             std::chrono::milliseconds timeout, const std::string& logPath = "/dev/null");

// The last lines of a text file (all when it has fewer).
std::string FileTail(const std::string& path, size_t lines);

// The environment of this process with these settings ("NAME=value") put in
// place of or beside their namesakes, less the names listed in removed.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings,
                                         const std::vector<std::string>& removed = {});

} // namespace journey
