#pragma once
// The local file of a record download: opened for reading and writing
// without append mode, every chunk written at its own position, so a resumed
// or repeated chunk lands where it belongs.
#include <cstddef>
#include <cstdint>
#include <string>

class DownLocalFile {
public:
    // Without a known record length, a chunk may start at most this far
    // beyond the file's end. A gap stays a hole, never written out as zeros.
    static constexpr int64_t kMaxGapBytes = 16 * 1024 * 1024;

    enum class Write { Ok, BadOffset, Failed };

    DownLocalFile() = default;
    ~DownLocalFile();
    DownLocalFile(const DownLocalFile&) = delete;
    DownLocalFile& operator=(const DownLocalFile&) = delete;

    bool Open(const std::string& path);
    // The size the record has: no chunk may end beyond it, however small the
    // steps a peer takes. 0: not known (the gap rule above holds instead).
    void SetLimit(int64_t bytes) { m_limit = bytes; }
    bool IsOpen() const { return m_fd >= 0; }
    // Current size (kept while the file is open); -1 when closed.
    int64_t Size() const { return m_fd >= 0 ? m_size : -1; }
    // Writes n bytes at position (the chunk's remote offset minus the base
    // offset). BadOffset: negative, past the limit, or without a limit too
    // far beyond the end.
    Write WriteAt(int64_t position, const uint8_t* data, size_t n);
    // Closes the file and removes it when it is empty. Returns the size it had.
    int64_t CloseAndDropEmpty();

    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_limit = 0;
    std::string m_path;
};
