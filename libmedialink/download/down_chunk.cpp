// The local file of a record download.
#include "libmedialink/download/down_chunk.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps a download in one local file written by absolute position. Open leaves existing bytes in
// place and takes their count as the size, WriteAt checks each position before writing and raises
// the size, and CloseAndDropEmpty removes a file that got nothing.
DownLocalFile::~DownLocalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DownLocalFile::Open(const std::string& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    m_path = m_fd >= 0 ? path : std::string();
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = m_fd >= 0 ? static_cast<int64_t>(st.st_size) : 0;
    return m_fd >= 0;
}

DownLocalFile::Write DownLocalFile::WriteAt(int64_t position, const uint8_t* data, size_t n)
{
    if (m_fd < 0)
        return Write::Failed;
    if (position < 0)
        return Write::BadOffset;
    // With a limit of 1000, 200 bytes at 900 would end at 1100 and are refused.
    if (m_limit > 0 ? position + static_cast<int64_t>(n) > m_limit : position > m_size + kMaxGapBytes)
        return Write::BadOffset;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(m_fd, data + done, n - done, static_cast<off_t>(position + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return Write::Failed;
        done += static_cast<size_t>(w);
    }
    // Rewriting earlier bytes leaves the size as it is.
    m_size = std::max<int64_t>(m_size, position + static_cast<int64_t>(n));
    return Write::Ok;
}

int64_t DownLocalFile::CloseAndDropEmpty()
{
    if (m_fd < 0)
        return -1;
    // Read before closing, because Size gives -1 afterwards.
    const int64_t size = Size();
    ::close(m_fd);
    m_fd = -1;
    if (size == 0)
        ::unlink(m_path.c_str());
    return size;
}
