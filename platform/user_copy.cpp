/*
 * Chooses between a program file and the user's copy of it by what exists on disk. The read path
 * only looks, while the write path may make folders and the copy itself. Neither keeps any state,
 * so each call checks the disk again.
 */
#include "platform/user_copy.h"

#include "platform/ini/atomic_file.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    // With an error code, a failed check counts as "does not exist" instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

std::string UserCopyReadPath(const std::string& programFile, const std::string& userFile)
{
    if (userFile.empty())
        return programFile;
    return Exists(userFile) ? userFile : programFile;
}

std::string UserCopyWritePath(const std::string& programFile, const std::string& userFile)
{
    if (userFile.empty())
        return programFile;
    if (Exists(userFile))
        return userFile;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(userFile).parent_path();
    // The error is not looked at here: a folder that could not be made shows up below, when the
    // parent is checked or the copy is written.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    std::string bytes;
    switch (ini::ReadWholeFile(programFile, bytes)) {
    case ini::ReadStatus::Missing:
        // Nothing shipped: the first write starts the copy.
        return ini::ParentFolderExists(userFile) ? userFile : std::string();
    case ini::ReadStatus::Failed:
        // A copy without the shipped content would hide it for good.
        return {};
    case ini::ReadStatus::Ok:
        break;
    }
    return ini::WriteFileAtomically(userFile, bytes) ? userFile : std::string();
}

} // namespace platform
