#pragma once
// Whole-file reads and crash-safe whole-file writes.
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

} // namespace platform::ini
