// The playback frame store.
#include "libmedialink/playback/play_buffer.h"

#include "base/log_writer.h"
#include "base/media_tags.h"
#include "libframedec/avdec.h"
#include "libmedialink/playback/play_down_head.h"
#include "libmedialink/playback/play_temp_file.h"

#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Stores arriving frames at the end of one file and describes them in an index in memory, in the
// order they came. AddFrameInfo appends the bytes and their entry, ReadNext follows m_readIndex
// through the index and fetches the bytes back, and Buffered, InRange and Seek work on the index
// alone. StoreDownFrame first wraps a frame in a record head, then takes the same path. Writing
// and reading share one stream, so each side positions it anew. A successful Open comes first;
// m_lock guards the file, the index and the read position together.
constexpr uint32_t kPlayReadSlack = 256;
constexpr size_t kPlaySeekSpan = 3; // the binary search stops with fewer entries between its bounds

bool PlayIsVideo(uint32_t tag) { return tag == kTagKeyVideo || tag == kTagVideo; }

} // namespace

CPlayBuffer::~CPlayBuffer() { Close(true); }

int CPlayBuffer::Open(const char* path, int append)
{
    CAutoLock guard(&m_lock);
    if (m_file)
        return 0;
    FILE* file = nullptr;
    std::string name;
    if (path != nullptr) {
        name.assign(path, strnlen(path, kPathMax));
        file = std::fopen(name.c_str(), append ? "ab+" : "wb+");
        m_ownsFile = false;
    } else {
        file = PlayTempFileOpen(name);
        m_ownsFile = true;
    }
    if (file == nullptr)
        return 0;
    m_file.reset(file);
    m_path = name;
    m_append = append;
    // Frames that arrive before the first key video frame are dropped, audio included, so a new
    // store begins with a picture that needs no earlier one.
    m_waitKey = true;
    m_readIndex = 0;
    m_lastVideoStamp = 0;
    m_headDone = false;
    m_head = _tagPlayDownHead{};
    m_index.clear();
    return 1;
}

int CPlayBuffer::Close([[maybe_unused]] bool deleteFile)
{
    CAutoLock guard(&m_lock);
    if (!m_file)
        return 0;
    // Closing comes before the removal below, which still needs m_path and also counts down the
    // files in the shared folder.
    m_file.reset();
    // A buffer file of the store's own is of no use to anyone once closed: it
    // always goes. A caller's file is never deleted.
    if (m_ownsFile)
        PlayTempFileRemove(m_path);
    m_path.clear();
    m_ownsFile = false;
    m_index.clear();
    m_readIndex = 0;
    return 1;
}

void CPlayBuffer::Clear()
{
    CAutoLock guard(&m_lock);
    if (m_file && !m_append) {
        // Truncated in place: the buffer file keeps its name.
        std::fflush(m_file.get());
        // ftruncate works on the descriptor beneath stdio. Bytes still pending in the stream would
        // otherwise land in the emptied file later.
        if (::ftruncate(fileno(m_file.get()), 0) != 0)
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayBuffer::Clear truncate failed");
        std::rewind(m_file.get());
        m_waitKey = true;
    }
    m_index.clear();
    m_readIndex = 0;
    // With the old stamp kept, AddFrameInfo would refuse earlier video once the head is done.
    m_lastVideoStamp = 0;
}

// Called with m_lock held. Overwrites the head in place and leaves the stream at the end again.
bool CPlayBuffer::WriteHeadBytes()
{
    if (std::fseek(m_file.get(), 0, SEEK_SET) != 0)
        return false;
    const bool written = std::fwrite(&m_head, 1, kPlayDownHeadBytes, m_file.get()) == kPlayDownHeadBytes;
    std::fflush(m_file.get());
    std::fseek(m_file.get(), 0, SEEK_END);
    return written;
}

bool CPlayBuffer::WriteHead(const _tagGPSFile& file, int32_t startOffsetMs, int32_t endOffsetMs)
{
    CAutoLock guard(&m_lock);
    if (!m_file)
        return false;
    // Set whether or not the head succeeds; from here on AddFrameInfo drops video whose stamp goes
    // back.
    m_headDone = true;
    FILE* f = m_file.get();
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    if (size >= static_cast<long>(sizeof(_tagPlayDownHead))) {
        std::fseek(f, 0, SEEK_SET);
        const bool read = std::fread(&m_head, 1, kPlayDownHeadBytes, f) == kPlayDownHeadBytes;
        // A stream open for update needs a positioning call between a read and the next write.
        std::fseek(f, 0, SEEK_END);
        return read;
    }
    m_head = PlayDownHeadMake(file, startOffsetMs, endOffsetMs);
    // Behind whatever a short file held ("ab+" writes at the end). Flushed
    // here, so a full disk shows now and not at some later frame.
    const bool written = std::fwrite(&m_head, 1, sizeof(m_head), f) == sizeof(m_head);
    return std::fflush(f) == 0 && written;
}

void CPlayBuffer::SetFileInfo(const _tagPlayFileInfo& info)
{
    CAutoLock guard(&m_lock);
    if (!m_file)
        return;
    // The head in memory changes in append mode too, so Head() can then differ from the file.
    PlayDownHeadSetInfo(m_head, info);
    // An appended file writes only at its end; its head stays as it was.
    if (!m_append)
        WriteHeadBytes();
}

int CPlayBuffer::AddFrameInfo(const _tagPlayDataHead& sub, const uint8_t* data, uint32_t length)
{
    CAutoLock guard(&m_lock);
    const uint32_t tag = sub.uiTag;
    if (PlayIsVideo(tag)) {
        // Equal stamps pass. After 5000, a video frame at 4000 is dropped once the head is done;
        // without a head it is only logged and still goes on to be stored, while the last stamp
        // stays 5000.
        if (sub.u64Stamp >= m_lastVideoStamp) {
            m_lastVideoStamp = sub.u64Stamp;
        } else if (m_headDone) {
            return 0;
        } else {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayBuffer[%08X]::AddFrameInfo Stamp Error ResetPlayBuffer",
                              static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        }
    }
    if (m_waitKey) {
        if (tag != kTagKeyVideo)
            return 0;
        m_waitKey = false;
    }
    if (!m_file)
        return 0;
    FILE* f = m_file.get();
    // ReadNext may have left the stream elsewhere, and the offset taken next must be where the
    // frame really begins.
    if (::fseeko(f, 0, SEEK_END) != 0)
        return 0;
    const off_t position = ::ftello(f);
    if (position < 0)
        return 0;
    // An empty frame writes nothing but still gets an index entry and counts as success.
    const size_t written = length > 0 ? std::fwrite(data, 1, length, f) : 0;
    m_index.push_back(Entry{sub.u64Stamp, static_cast<uint64_t>(position), tag, length});
    return written == length ? 1 : 0;
}

int CPlayBuffer::StoreDownFrame(const _tagPlayDataHead& sub, const uint8_t* data, uint32_t length)
{
    uint32_t headSize = 0;
    switch (sub.uiTag) {
    case kTagKeyVideo:
    case kTagVideo:
        headSize = sizeof(_tagPlayDownVideoHead);
        break;
    case kTagAudio:
    case kTagData:
        // Data records get the room of an audio head, so _tagPlayDownDataHead must not be larger
        // than that.
        headSize = sizeof(_tagPlayDownAudioHead);
        break;
    default:
        return 0;
    }
    // The record is copied out of the shared m_work because the lock is released before
    // AddFrameInfo takes it again.
    std::vector<uint8_t> record;
    {
        CAutoLock guard(&m_lock);
        const size_t total = static_cast<size_t>(headSize) + length;
        if (m_work.size() < total)
            m_work.resize(total);
        std::memset(m_work.data(), 0, headSize);
        // The size alone tells video from the other kinds here, so the two head sizes must differ.
        if (headSize == sizeof(_tagPlayDownVideoHead)) {
            _tagPlayDownVideoHead head{};
            head.uiTag = sub.uiTag;
            head.uiLength = length;
            head.u64Stamp = sub.u64Stamp;
            std::memcpy(m_work.data(), &head, sizeof(head));
        } else if (sub.uiTag == kTagAudio) {
            const _tagPlayDownAudioHead head{kTagAudio, length, sub.u64Stamp};
            std::memcpy(m_work.data(), &head, sizeof(head));
        } else {
            // No stamp is set in this head; the index still gets it from sub.
            _tagPlayDownDataHead head{};
            head.uiTag = sub.uiTag;
            head.uiLength = length;
            std::memcpy(m_work.data(), &head, sizeof(head));
        }
        if (length > 0)
            std::memcpy(m_work.data() + headSize, data, length);
        record.assign(m_work.begin(), m_work.begin() + static_cast<std::ptrdiff_t>(total));
    }
    return AddFrameInfo(sub, record.data(), static_cast<uint32_t>(record.size()));
}

int CPlayBuffer::ReadNext(const uint8_t*& data, uint32_t& code, uint32_t& length, uint64_t& stamp)
{
    CAutoLock guard(&m_lock);
    if (!m_file || m_readIndex >= m_index.size())
        return 0;
    const Entry entry = m_index[m_readIndex];
    if (m_readBuffer.size() < static_cast<size_t>(entry.length) + kPlayReadSlack)
        m_readBuffer.resize(static_cast<size_t>(entry.length) + kPlayReadSlack);
    FILE* f = m_file.get();
    std::fflush(f);
    if (::fseeko(f, static_cast<off_t>(entry.offset), SEEK_SET) != 0)
        return 0;
    const size_t got = std::fread(m_readBuffer.data(), 1, entry.length, f);
    std::fseek(f, 0, SEEK_END);
    // Advanced before the length check, so a frame that reads short is skipped, not tried again. A
    // return of 0 therefore does not always mean the end.
    ++m_readIndex;
    if (got != entry.length)
        return 0;
    code = 0;
    AVDEC_GetFrmType(nullptr, entry.tag, &code);
    data = m_readBuffer.data();
    length = entry.length;
    stamp = entry.stamp;
    return 1;
}

int CPlayBuffer::Buffered(int thresholdMs)
{
    CAutoLock guard(&m_lock);
    if (m_index.empty() || m_readIndex >= m_index.size())
        return 0;
    const uint64_t last = m_index.back().stamp;
    const uint64_t at = m_index[m_readIndex].stamp;
    // The unsigned difference would wrap to a huge value and pass for a full buffer.
    if (last < at)
        return 0;
    // Stamps are divided by 1000 to compare in milliseconds: from 2000000 to 2999000 is 999, too
    // little for a threshold of 1000. A negative threshold counts as 0.
    return (last - at) / 1000 >= static_cast<uint64_t>(thresholdMs < 0 ? 0 : thresholdMs) ? 1 : 0;
}

int CPlayBuffer::InRange(uint64_t stamp)
{
    CAutoLock guard(&m_lock);
    if (m_index.empty())
        return 0;
    // Frames already read count too, so a jump back within the store is in range.
    return stamp >= m_index.front().stamp && stamp <= m_index.back().stamp ? 1 : 0;
}

void CPlayBuffer::Seek(uint64_t stamp)
{
    CAutoLock guard(&m_lock);
    if (m_index.empty())
        return;
    size_t low = 0;
    size_t high = m_index.size() - 1;
    // Relies on stamps rising along the index. With stamps 0, 10 to 90 and a target of 35, the
    // bounds go from 0 and 9 to 0 and 4, then 2 and 4; the walk back from 4 stops at entry 3,
    // stamp 30.
    while (high - low >= kPlaySeekSpan) {
        const size_t mid = low + (high - low) / 2;
        if (m_index[mid].stamp <= stamp)
            low = mid;
        else
            high = mid;
    }
    size_t at = high;
    while (at > low && m_index[at].stamp > stamp)
        --at;
    // Testing before the decrement lets the loop reach entry 0 without the unsigned index
    // wrapping.
    for (size_t i = at + 1; i-- > 0;) {
        if (m_index[i].tag == kTagKeyVideo) {
            m_readIndex = i;
            return;
        }
    }
    // With no key frame at or before the target, reading restarts at the first entry.
    m_readIndex = 0;
}

bool CPlayBuffer::IsOpen()
{
    CAutoLock guard(&m_lock);
    return static_cast<bool>(m_file);
}

bool CPlayBuffer::HeadDone()
{
    CAutoLock guard(&m_lock);
    return m_headDone;
}

_tagPlayDownHead CPlayBuffer::Head()
{
    CAutoLock guard(&m_lock);
    return m_head;
}

size_t CPlayBuffer::Count()
{
    CAutoLock guard(&m_lock);
    return m_index.size();
}

size_t CPlayBuffer::ReadIndex()
{
    CAutoLock guard(&m_lock);
    return m_readIndex;
}
