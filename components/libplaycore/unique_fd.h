#pragma once
// Owner of a file descriptor.
#include <unistd.h>

namespace playcore {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the descriptor held; the answer of close (0 when none was held).
    int Reset(int fd = -1)
    {
        int result = 0;
        if (m_fd >= 0)
            result = ::close(m_fd);
        m_fd = fd;
        return result;
    }

private:
    int m_fd = -1;
};

} // namespace playcore
