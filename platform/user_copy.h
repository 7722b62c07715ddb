#pragma once
// The user's copy of a settings file that ships in the read-only program
// folder: reads take the copy once it exists, writes go only to the copy,
// which is made from the program's file at the first write.
#include <string>

namespace platform {

// The file to read: userFile when it exists, else programFile. An empty
// userFile means the file has no copy and is its own (programFile).
std::string UserCopyReadPath(const std::string& programFile, const std::string& userFile);

// The file to write: userFile, with its folders made and, when it does not
// exist yet, filled with the program's file (written atomically). Empty when
// the copy cannot be made, so that nothing falls back into the program folder.
// An empty userFile gives programFile, as for reads.
std::string UserCopyWritePath(const std::string& programFile, const std::string& userFile);

} // namespace platform
