#pragma once
// Reads a recording: the head and an index of the whole records. A record
// whose head or data runs past the end of the file, or whose tag the
// container does not know, ends the file there. Reading is thread-safe.
#include "components/libplaycore/record/rec_container.h"
#include "components/libplaycore/unique_fd.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace playcore {

// The whole records of an open file from offset kRecHeadBytes on, and the
// offset where they end.
struct RecScan {
    std::vector<RecRecord> records;
    uint64_t end = kRecHeadBytes;
};
RecScan ScanRecords(int fd, uint64_t fileSize);

class RecReader {
public:
    // Null with *error set (PLAYCORE_ERR_FILE) when the file cannot be read
    // or is no recording.
    static std::shared_ptr<RecReader> Open(const std::string& path, int* error);

    const RecFileHead& Head() const { return m_head; }
    const std::vector<RecRecord>& Records() const { return m_records; }
    bool ReadData(const RecRecord& record, std::vector<uint8_t>& data) const;

    // The file's time runs from the first to the last video stamp (audio
    // stamps when there is no video).
    uint64_t FirstStamp() const { return m_firstStamp; }
    uint64_t LastStamp() const { return m_lastStamp; }
    uint32_t MsOf(uint64_t stamp) const;
    uint64_t StampOf(uint32_t ms) const { return m_firstStamp + static_cast<uint64_t>(ms) * 1000; }
    uint32_t VideoFrames() const { return m_videoFrames; }

    // Index of the last key frame at or before stamp (the first key frame when
    // none lies before it); nothing without key frames.
    std::optional<size_t> KeyAtOrBefore(uint64_t stamp) const;
    // Index of the first key frame at or after stamp.
    std::optional<size_t> KeyAtOrAfter(uint64_t stamp) const;
    // The next key frame after index, the last one before it.
    std::optional<size_t> NextKey(size_t index) const;
    std::optional<size_t> PreviousKey(size_t index) const;
    // A video frame by stamp: forward = first at or after, else last at or before.
    std::optional<size_t> FindVideo(uint64_t stamp, bool forward, bool keyOnly) const;

    // The file information; the picture size from decoding the first key frame.
    PLAYCORE_FILE_INFO Info() const;

private:
    RecReader() = default;

    UniqueFd m_fd;
    RecFileHead m_head{};
    std::vector<RecRecord> m_records;
    std::vector<size_t> m_keys; // indexes of the key frames
    uint64_t m_firstStamp = 0;
    uint64_t m_lastStamp = 0;
    uint32_t m_videoFrames = 0;

    mutable std::mutex m_sizeMutex;
    mutable bool m_sizeProbed = false;
    mutable int m_width = 0;
    mutable int m_height = 0;
};

} // namespace playcore
