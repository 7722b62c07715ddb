#pragma once
// The frame store of a playback session. Playing, every frame kept goes into
// a buffer file of its own and an index by stamp, so the session feeds the
// decoder at its own pace and seeks inside what already arrived. Downloading,
// the frames go as records into the caller's file behind a 512-byte head.
// Frames stay on disk; only the 24-byte index entries stay in memory.
#include "base/media_records.h"
#include "base/mutex_lock.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CPlayBuffer {
public:
    static constexpr size_t kPathMax = 259;

    // Still 24 bytes, but the offset is a full 64-bit file position: a store
    // may grow past 4 GiB.
    struct Entry {
        uint64_t stamp;
        uint64_t offset;
        uint32_t tag;
        uint32_t length;
    };
    static_assert(sizeof(Entry) == 24);

    CPlayBuffer() = default;
    ~CPlayBuffer();
    CPlayBuffer(const CPlayBuffer&) = delete;
    CPlayBuffer& operator=(const CPlayBuffer&) = delete;

    // path null: a new buffer file of the store's own ("wb+"); else the
    // caller's file, "ab+" with append, else "wb+". 0 when a file is already
    // open or the file does not open.
    int Open(const char* path, int append);
    // 1 when a file was open. A buffer file the store made itself is always
    // deleted (with deleteFile or without: nothing else could find it); a
    // caller's file is always kept.
    int Close(bool deleteFile);
    // Empties the index; a buffer file (not append) is truncated and the wait
    // for a key frame starts again.
    void Clear();
    // Download start: reads back the head of a file that holds at least 512
    // bytes, else writes a new head for the record and start values.
    bool WriteHead(const _tagGPSFile& file, int32_t startOffsetMs, int32_t endOffsetMs);
    // Copies the file information into the head and rewrites it on disk.
    void SetFileInfo(const _tagPlayFileInfo& info);
    // Stores one frame (tag and stamp of sub); 1 when all bytes were written.
    int AddFrameInfo(const _tagPlayDataHead& sub, const uint8_t* data, uint32_t length);
    // Builds the download record of a frame and stores it; 0 for other tags.
    int StoreDownFrame(const _tagPlayDataHead& sub, const uint8_t* data, uint32_t length);
    // The frame at the read position, valid until the next call; 0 at the end.
    int ReadNext(const uint8_t*& data, uint32_t& code, uint32_t& length, uint64_t& stamp);
    // 1 when at least thresholdMs lie between the read position and the last frame.
    int Buffered(int thresholdMs);
    int InRange(uint64_t stamp);
    // The read position moves to the nearest key video frame at or before stamp.
    void Seek(uint64_t stamp);

    // For the session and tests.
    bool IsOpen();
    bool HeadDone();
    _tagPlayDownHead Head();
    size_t Count();
    size_t ReadIndex();

private:
    struct FileCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    bool WriteHeadBytes();

    CMutexLock m_lock;
    std::string m_path;
    std::unique_ptr<FILE, FileCloser> m_file;
    bool m_ownsFile = false;   // a buffer file the store made
    int m_append = 0;
    bool m_waitKey = true;
    size_t m_readIndex = 0;
    uint64_t m_lastVideoStamp = 0;
    bool m_headDone = false;
    _tagPlayDownHead m_head{};
    std::vector<uint8_t> m_readBuffer;
    std::vector<uint8_t> m_work;
    std::vector<Entry> m_index;
};
