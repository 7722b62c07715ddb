/*
 * Appends records to a recording, with one mutex around all shared state. Open settles the
 * descriptor, the in-memory head and m_end, the offset where the next record goes; Write puts a
 * record there and moves m_end on after success. Open and Write also track the first and the
 * largest video stamp, from which Close derives the head's end time before it closes the file.
 * SetHead, Write and Close return PLAYCORE_ERR_STATE while no file is open.
 */
#include "components/libplaycore/record/rec_writer.h"

#include "components/libplaycore/record/rec_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace playcore {

namespace {

// Works on a copy of the parts because a short write shifts their base and length. Empty parts are
// dropped, as pwritev returning 0 counts as failure here.
bool WriteAt(int fd, const iovec* parts, int count, uint64_t offset)
{
    iovec left[2];
    int n = 0;
    for (int i = 0; i < count && n < 2; ++i) {
        if (parts[i].iov_len > 0)
            left[n++] = parts[i];
    }
    int first = 0;
    while (first < n) {
        const ssize_t written = ::pwritev(fd, left + first, n - first, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        offset += static_cast<uint64_t>(written);
        // With parts of 12 and 100 bytes and 50 written, the first part is skipped, done falls to
        // 38, and the second goes on at byte 38 with 62 left.
        size_t done = static_cast<size_t>(written);
        // Skip what went out; a short write continues inside a part.
        while (first < n && done >= left[first].iov_len) {
            done -= left[first].iov_len;
            ++first;
        }
        if (first < n) {
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
            left[first].iov_len -= done;
        }
    }
    return true;
}

} // namespace

// The caller must hold m_mutex. Writes at offset 0 and leaves m_end alone.
int RecWriter::WriteHead()
{
    const iovec part{&m_head, sizeof m_head};
    return WriteAt(m_fd.Get(), &part, 1, 0) ? PLAYCORE_OK : PLAYCORE_ERR_FILE;
}

int RecWriter::Open(const std::string& path, bool append)
{
    std::lock_guard lock(m_mutex);
    if (m_fd)
        return PLAYCORE_ERR_STATE;
    if (path.empty())
        return PLAYCORE_ERR_PARAM;
    // Without append the file is truncated, so its size is 0 and it takes the new-file path below.
    // Reading is needed to check and scan a file being appended to.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC);
    UniqueFd fd(::open(path.c_str(), flags, 0644));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return PLAYCORE_ERR_FILE;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    m_head = MakeEmptyHead();
    m_haveStamp = false;
    m_headKept = false;
    if (size == 0) {
        m_head.start = LocalRecTimeNow();
        // WriteHead writes through m_fd, so it is set before the head is known to be written and
        // reset if that fails.
        m_fd = std::move(fd);
        m_end = kRecHeadBytes;
        if (WriteHead() != PLAYCORE_OK) {
            m_fd.Reset();
            return PLAYCORE_ERR_FILE;
        }
        return PLAYCORE_OK;
    }
    // Appending to an existing file: it must be a recording.
    uint8_t bytes[kRecHeadBytes];
    if (size < kRecHeadBytes || ::pread(fd.Get(), bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return PLAYCORE_ERR_FILE;
    const auto head = DecodeHead(bytes, sizeof bytes);
    if (!head)
        return PLAYCORE_ERR_FILE;
    const RecScan scan = ScanRecords(fd.Get(), size);
    // Drops the cut tail; otherwise its old bytes could remain behind a shorter new record.
    if (scan.end < size && ::ftruncate(fd.Get(), static_cast<off_t>(scan.end)) != 0)
        return PLAYCORE_ERR_FILE;
    // Picks up the stamps already in the file, so that the span in Close covers old and new
    // records.
    for (const RecRecord& record : scan.records) {
        if (!record.IsVideo())
            continue;
        if (!m_haveStamp)
            m_firstStamp = m_lastStamp = record.stamp;
        m_lastStamp = std::max(m_lastStamp, record.stamp);
        m_haveStamp = true;
    }
    m_head = *head;
    m_headKept = true;
    m_end = scan.end;
    m_fd = std::move(fd);
    return PLAYCORE_OK;
}

int RecWriter::SetHead(const void* info, int length)
{
    std::lock_guard lock(m_mutex);
    if (!info || length < static_cast<int>(sizeof(PLAYCORE_FILE_INFO)))
        return PLAYCORE_ERR_PARAM;
    if (!m_fd)
        return PLAYCORE_ERR_STATE;
    // Reports success although the kept head stays unchanged.
    if (m_headKept)
        return PLAYCORE_OK;
    PLAYCORE_FILE_INFO fileInfo;
    std::memcpy(&fileInfo, info, sizeof fileInfo);
    m_head.start = RecTimeFromSystemTime(fileInfo.stBegin);
    m_head.channel = fileInfo.uiChannel;
    return WriteHead();
}

int RecWriter::Write(const void* data, int length, uint32_t code, uint64_t stamp)
{
    if (length < 0 || (!data && length > 0))
        return PLAYCORE_ERR_PARAM;
    const auto tag = TagOfFrameCode(code);
    if (!tag)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    if (!m_fd)
        return PLAYCORE_ERR_STATE;
    uint8_t head[kRecMaxRecordHead];
    const size_t headSize = EncodeRecordHead(*tag, static_cast<uint32_t>(length), stamp, head);
    // iovec has no const base; pwritev only reads from it.
    const iovec parts[2] = {{head, headSize}, {const_cast<void*>(data), static_cast<size_t>(length)}};
    if (!WriteAt(m_fd.Get(), parts, length > 0 ? 2 : 1, m_end)) {
        // Leave no part of the record behind (best effort: the reader stops at a cut record anyway).
        const bool cut = ::ftruncate(m_fd.Get(), static_cast<off_t>(m_end)) == 0;
        static_cast<void>(cut);
        return PLAYCORE_ERR_FILE;
    }
    // Moved only after a full write, so the next record overwrites a failed one.
    m_end += headSize + static_cast<uint64_t>(length);
    if (*tag == kTagKeyVideo || *tag == kTagVideo) {
        if (!m_haveStamp)
            m_firstStamp = m_lastStamp = stamp;
        m_lastStamp = std::max(m_lastStamp, stamp);
        m_haveStamp = true;
    }
    return PLAYCORE_OK;
}

int RecWriter::Close()
{
    std::lock_guard lock(m_mutex);
    if (!m_fd)
        return PLAYCORE_ERR_STATE;
    int result = PLAYCORE_OK;
    if (!IsZero(m_head.start)) {
        // Whole seconds from microseconds: a span of 2900000 gives 2. Without video the end equals
        // the start. m_lastStamp is never below m_firstStamp, so the difference cannot wrap.
        const int64_t seconds = m_haveStamp ? static_cast<int64_t>((m_lastStamp - m_firstStamp) / 1000000) : 0;
        m_head.end = AddSeconds(m_head.start, seconds);
        result = WriteHead();
    }
    // Runs even when the head could not be written, and a failing close turns the result into an
    // error.
    if (m_fd.Reset() != 0)
        result = PLAYCORE_ERR_FILE;
    return result;
}

} // namespace playcore
