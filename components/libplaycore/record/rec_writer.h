#pragma once
// Writes a recording: the head, then one record per frame at the end of the
// file. Thread-safe.
#include "components/libplaycore/record/rec_container.h"
#include "components/libplaycore/unique_fd.h"

#include <mutex>
#include <string>

namespace playcore {

class RecWriter {
public:
    // A new file gets an empty head with the current local time as its start.
    // Appending to a recording keeps its head and continues after its last
    // whole record (a cut record at its end is dropped); an empty or missing
    // file gets a new head; any other file is refused (PLAYCORE_ERR_FILE).
    int Open(const std::string& path, bool append);
    // info: a PLAYCORE_FILE_INFO; its start time and channel go into the head
    // (not when appending to a kept head).
    int SetHead(const void* info, int length);
    int Write(const void* data, int length, uint32_t code, uint64_t stamp);
    // Rewrites the head's end time (start + the stamps' span) and closes.
    int Close();

private:
    int WriteHead();

    std::mutex m_mutex;
    UniqueFd m_fd;
    RecFileHead m_head = MakeEmptyHead();
    bool m_headKept = false;
    uint64_t m_end = kRecHeadBytes;
    bool m_haveStamp = false;
    uint64_t m_firstStamp = 0;
    uint64_t m_lastStamp = 0;
};

} // namespace playcore
