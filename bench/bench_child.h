#pragma once
// A forked server process of a benchmark, so that its memory does not count
// in the measuring process's figures.
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace bench {

// A forked server process; killed and reaped on destruction.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Runs body(writeFd) in a child; the parent reads one uint16_t port from the pipe.
    template <typename Body>
    uint16_t Start(Body&& body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return 0;
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            body(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        uint16_t port = 0;
        if (m_pid < 0 || read(fds[0], &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)))
            port = 0;
        close(fds[0]);
        return port;
    }

    pid_t Pid() const { return m_pid; }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

} // namespace bench
