#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ini {

enum class ReadStatus { Ok, Missing, Failed };

// Reads a regular file of at most kMaxFileSize bytes. Missing: the file does not
// exist; Failed: it exists but cannot be read (or is not a regular file, or too big).
constexpr size_t kMaxFileSize = 64u << 20;
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes);

// True when the folder that holds path exists.
bool ParentFolderExists(const std::string& path);

// Writes bytes to a temporary file in the same folder, flushes it to disk and
// renames it over path, so that path holds either the old or the new content.
// The old file's permission bits (and owner, where allowed) are kept; a new file
// gets 0666 less the umask. A symbolic link is followed and its target replaced.
// Fails, creating nothing, when the folder does not exist.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same write in steps, for content that arrives over time: Open makes
// the temporary file, Write and WriteAt fill it, Commit flushes it and
// renames it over path (as WriteFileAtomically does). Without a Commit,
// or when a step failed, the temporary file is removed and path is left
// as it was. One thread at a time.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False, creating nothing, when the folder does not exist.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(std::string_view bytes);
    bool WriteAt(uint64_t offset, std::string_view bytes);
    // Starts putting what was written so far on disk without waiting, so
    // that the flush of Commit finds less to do.
    void StartWriteback();
    bool Commit();
    void Discard();

private:
    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
};

} // namespace platform::ini
