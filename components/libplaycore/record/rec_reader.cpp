/*
 * Builds an in-memory index of a recording and answers time and key frame lookups from it. Open
 * checks the head, has ScanRecords walk the record heads, then passes once over the index to
 * gather key positions, the video frame count and the time range. None of the methods here changes
 * the index after that, so the lookups take no lock. Payloads stay on disk until ReadData fetches
 * them by offset, without a shared file position. The picture size is worked out late, in Info,
 * under its own mutex.
 */
#include "components/libplaycore/record/rec_reader.h"

#include "components/libplaycore/player/video_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace playcore {

namespace {

// Fills all of size or fails. pread may return less than asked, so pointer, size and offset move
// on together; end of file counts as failure and can leave out partly filled.
bool ReadAt(int fd, uint8_t* out, size_t size, uint64_t offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

} // namespace

// Hops from head to head without reading payloads, since End() of one record is the offset of the
// next. A record ending exactly at fileSize is still whole.
RecScan ScanRecords(int fd, uint64_t fileSize)
{
    RecScan scan;
    uint64_t offset = kRecHeadBytes;
    uint64_t lastStamp = 0;
    uint8_t bytes[kRecMaxRecordHead];
    while (offset < fileSize) {
        // Near the end fewer bytes may remain than the longest head takes. Asking for just those
        // keeps ReadAt from failing on a short last record.
        const size_t available = static_cast<size_t>(std::min<uint64_t>(sizeof bytes, fileSize - offset));
        if (!ReadAt(fd, bytes, available, offset))
            break;
        const auto record = DecodeRecordHead(bytes, available, offset);
        if (!record || record->End() > fileSize)
            break; // a head or data cut short, or bytes that are no record
        RecRecord entry = *record;
        if (entry.hasStamp)
            lastStamp = entry.stamp;
        else
            entry.stamp = lastStamp; // data records take the time of the frame before
        scan.records.push_back(entry);
        offset = entry.End();
    }
    scan.end = offset;
    return scan;
}

std::shared_ptr<RecReader> RecReader::Open(const std::string& path, int* error)
{
    int ignored = 0;
    int& result = error ? *error : ignored;
    // Set up front so that each early return below already reports the failure.
    result = PLAYCORE_ERR_FILE;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    uint8_t headBytes[kRecHeadBytes];
    if (fileSize < kRecHeadBytes || !ReadAt(fd.Get(), headBytes, sizeof headBytes, 0))
        return nullptr;
    const auto head = DecodeHead(headBytes, sizeof headBytes);
    if (!head)
        return nullptr;

    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<RecReader> reader(new RecReader());
    reader->m_head = *head;
    reader->m_records = ScanRecords(fd.Get(), fileSize).records;
    reader->m_fd = std::move(fd);

    bool haveVideo = false;
    bool haveAudio = false;
    uint64_t firstAudio = 0;
    uint64_t lastAudio = 0;
    for (size_t i = 0; i < reader->m_records.size(); ++i) {
        const RecRecord& record = reader->m_records[i];
        if (record.IsVideo()) {
            if (!haveVideo)
                reader->m_firstStamp = record.stamp;
            // Stamps may step back, so the largest counts: 1000, 3000, 2000 give first 1000 and
            // last 3000.
            reader->m_lastStamp = std::max(haveVideo ? reader->m_lastStamp : record.stamp, record.stamp);
            haveVideo = true;
            ++reader->m_videoFrames;
            // i only rises, so m_keys is sorted, as the binary searches in NextKey and PreviousKey
            // require.
            if (record.IsKey())
                reader->m_keys.push_back(i);
        } else if (record.tag == kTagAudio) {
            if (!haveAudio)
                firstAudio = record.stamp;
            lastAudio = std::max(haveAudio ? lastAudio : record.stamp, record.stamp);
            haveAudio = true;
        }
    }
    if (!haveVideo && haveAudio) {
        reader->m_firstStamp = firstAudio;
        reader->m_lastStamp = lastAudio;
    }
    result = PLAYCORE_OK;
    return reader;
}

bool RecReader::ReadData(const RecRecord& record, std::vector<uint8_t>& data) const
{
    data.resize(record.length);
    return record.length == 0 || ReadAt(m_fd.Get(), data.data(), record.length, record.DataOffset());
}

uint32_t RecReader::MsOf(uint64_t stamp) const
{
    // Also keeps the unsigned subtraction below from wrapping.
    if (stamp <= m_firstStamp)
        return 0;
    const uint64_t ms = (stamp - m_firstStamp) / 1000;
    return static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<uint32_t>::max()));
}

std::optional<size_t> RecReader::KeyAtOrBefore(uint64_t stamp) const
{
    if (m_keys.empty())
        return std::nullopt;
    size_t found = m_keys.front();
    // Stops at the first later key, so it relies on key stamps rising. With keys at 10, 20 and 30,
    // stamp 25 finds 20 and stamp 5 falls back to 10.
    for (size_t index : m_keys) {
        if (m_records[index].stamp > stamp)
            break;
        found = index;
    }
    return found;
}

std::optional<size_t> RecReader::KeyAtOrAfter(uint64_t stamp) const
{
    for (size_t index : m_keys) {
        if (m_records[index].stamp >= stamp)
            return index;
    }
    return std::nullopt;
}

std::optional<size_t> RecReader::NextKey(size_t index) const
{
    // index need not be a key itself: with keys 0, 25, 50, both 25 and 49 give 50, and 50 gives
    // nothing.
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), index);
    if (it == m_keys.end())
        return std::nullopt;
    return *it;
}

std::optional<size_t> RecReader::PreviousKey(size_t index) const
{
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), index);
    if (it == m_keys.begin())
        return std::nullopt;
    return *(it - 1);
}

// Unlike KeyAtOrBefore, a backward search has no fallback when every frame is later. Among equal
// stamps, forward takes the first and backward the last.
std::optional<size_t> RecReader::FindVideo(uint64_t stamp, bool forward, bool keyOnly) const
{
    std::optional<size_t> found;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const RecRecord& record = m_records[i];
        if (!record.IsVideo() || (keyOnly && !record.IsKey()))
            continue;
        if (forward) {
            if (record.stamp >= stamp)
                return i;
        } else {
            if (record.stamp > stamp)
                break;
            found = i;
        }
    }
    return found;
}

PLAYCORE_FILE_INFO RecReader::Info() const
{
    PLAYCORE_FILE_INFO info{};
    info.stBegin = SystemTimeFromRecTime(m_head.start);
    if (m_lastStamp > m_firstStamp)
        info.uiTotalMs = MsOf(m_lastStamp);
    info.uiChannel = m_head.channel;
    info.uiFrameCount = m_videoFrames;
    {
        std::lock_guard lock(m_sizeMutex);
        if (!m_sizeProbed && !m_keys.empty()) {
            // Set before the attempt, so a key frame that fails to decode is not tried again on
            // each call; the size then stays 0 by 0.
            m_sizeProbed = true;
            std::vector<uint8_t> data;
            if (ReadData(m_records[m_keys.front()], data)) {
                if (FramePtr picture = DecodeKeyFrame(data.data(), data.size())) {
                    m_width = picture->width;
                    m_height = picture->height;
                }
            }
        }
        info.uiVideoWidth = static_cast<uint32_t>(m_width);
        info.uiVideoHeight = static_cast<uint32_t>(m_height);
    }
    return info;
}

} // namespace playcore
