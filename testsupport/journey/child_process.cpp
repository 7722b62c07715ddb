/*
 * Starts a program in a process group of its own, watches it, and ends it together with whatever
 * it left in that group. Start forks and execs; WaitForExit and Stop wait on a process handle
 * first and reap afterwards, because the unreaped child keeps its process id, and so the group id
 * the signals go to, from being reused. Once the child is reaped no more signals are sent.
 * RunToEnd wraps one such run, and the free functions at the end prepare an environment and read
 * back the end of a log.
 */
#include "testsupport/journey/child_process.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace journey {

namespace {

// Waits until the process ends, bounded: true when it has ended.
bool WaitEnded(pid_t pid, std::chrono::milliseconds timeout)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0)
        return true; // already reaped
    pollfd ended{handle, POLLIN, 0};
    // The handle turns readable when the process ends and poll doesn't reap it, so the exit status
    // is still there for Reap.
    const bool done = poll(&ended, 1, static_cast<int>(timeout.count())) == 1;
    close(handle);
    return done;
}

// The pointers lead into texts, which must outlive the result and stay unchanged; the closing null
// is the end mark execve needs.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (const std::string& t : texts)
        out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const std::string& logPath)
{
    Stop();
    if (args.empty())
        return false;
    m_logPath = logPath;
    // Built before the fork, since allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Only async-signal-safe calls until exec. A process group of its
        // own, so that a stop reaches whatever it starts; killed with the
        // test process, also when a watchdog ends that at once.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect sends no death signal, so the child compares
        // parents and leaves by itself.
        if (getppid() != parent)
            _exit(127);
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (input < 0 || output < 0)
            _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and the buffered output
        // copied from the test process.
        _exit(127);
    }
    // Set from both sides: a stop right after the start finds the group.
    setpgid(pid, pid);
    m_pid = pid;
    m_reaped = false;
    m_status = -1;
    return true;
}

bool ChildProcess::Reap(bool wait)
{
    if (m_reaped)
        return true;
    int status = 0;
    const pid_t got = waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    if (got == m_pid || (got < 0 && errno == ECHILD)) {
        m_reaped = true;
        // An exit with 3 gives 3; an end by signal, or a status already collected elsewhere
        // (ECHILD), gives -1.
        m_status = got == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    return false;
}

bool ChildProcess::Running()
{
    if (m_pid <= 0 || m_reaped)
        return false;
    // Looked at, not reaped: until Stop reaps it, its group id stays ours.
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 while the child still runs, and then leaves si_pid at 0.
    return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    if (!m_reaped && !WaitEnded(m_pid, timeout))
        return -1;
    // What it started and left behind in its group, while its own exit
    // keeps the group id ours.
    if (!m_reaped)
        kill(-m_pid, SIGKILL);
    Reap(true);
    return m_status;
}

int ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (m_pid <= 0)
        return -1;
    if (!m_reaped) {
        kill(-m_pid, SIGTERM);
        if (!WaitEnded(m_pid, grace))
            kill(-m_pid, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
    // Kept before m_pid is cleared; a second Stop then finds no process and returns -1.
    const int status = m_status;
    m_pid = -1;
    return status;
}

int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
             std::chrono::milliseconds timeout, const std::string& logPath)
{
    ChildProcess child;
    if (!child.Start(args, env, logPath))
        return -1;
    // Taken before Stop, so a time-out stays -1 even if the program answers SIGTERM with a clean
    // exit.
    const int status = child.WaitForExit(timeout);
    child.Stop();
    return status;
}

std::string FileTail(const std::string& path, size_t lines)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    std::ostringstream out;
    // With 5 lines read and 2 wanted it starts at index 3; the comparison keeps the unsigned
    // difference from wrapping when there are fewer.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out << all[i] << '\n';
    return out.str();
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings,
                                         const std::vector<std::string>& removed)
{
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = nameOf(entry);
        bool replaced = false;
        for (const std::string& s : settings)
            replaced = replaced || nameOf(s) == name;
        for (const std::string& r : removed)
            replaced = replaced || r == name;
        if (!replaced)
            out.push_back(entry);
    }
    // Added last and not filtered by removed: a name in both lists loses its inherited value but
    // keeps the one from settings.
    out.insert(out.end(), settings.begin(), settings.end());
    return out;
}

} // namespace journey
