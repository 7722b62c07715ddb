/*
 * Finds the folder libframedec runs from and builds the library paths to try. FrameDecOwnFolder
 * prefers the folder set by a test and otherwise asks the dynamic linker which file holds its own
 * code; PlayCoreCandidates derives the paths from the result. The override is shared state under
 * g_overrideLock, and failure travels as an empty folder, which yields no candidates.
 */
#include "libframedec/load_folder.h"

#include "libframedec/framedec_testing.h"
#include "platform/program_paths.h"

#include <dlfcn.h>
#include <link.h>
#include <filesystem>
#include <mutex>

namespace {

std::mutex g_overrideLock;
std::string g_override;

// An absolute, lexically normal folder path ending in '/'.
std::string AsFolder(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, error);
    if (error || absolute.empty())
        return {};
    std::string text = absolute.lexically_normal().string();
    if (text.empty())
        return {};
    if (text.back() != '/')
        text += '/';
    return text;
}

std::string ParentFolder(const std::string& folder)
{
    // folder ends in '/'; the root is its own parent.
    if (folder.size() <= 1)
        return folder;
    // Searching from size - 2 skips the final '/': in "/opt/app/" it starts at index 7, finds the
    // slash at 4 and returns "/opt/".
    const size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos ? folder : folder.substr(0, slash + 1);
}

} // namespace

void FRAMEDEC_SetLoadFolder(const char* folder)
{
    std::lock_guard<std::mutex> guard(g_overrideLock);
    g_override = folder ? folder : "";
}

std::string FrameDecOwnFolder()
{
    {
        std::lock_guard<std::mutex> guard(g_overrideLock);
        if (!g_override.empty())
            return AsFolder(g_override);
    }
    Dl_info info{};
    link_map* map = nullptr;
    // The link map is requested because its l_name is empty for the main executable, which the
    // fallback below relies on.
    if (dladdr1(reinterpret_cast<const void*>(&FrameDecOwnFolder), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 || !map)
        return {};
    // Linked into the executable itself: its folder, not whatever argv[0] said.
    const std::string path = map->l_name && *map->l_name ? map->l_name : platform::ProgramPath();
    if (path.empty())
        return {};
    return AsFolder(std::filesystem::path(path).parent_path());
}

std::vector<std::string> PlayCoreCandidates(const std::string& ownFolder)
{
    if (ownFolder.empty())
        return {};
    const std::string plugin = std::string("plugin/VORU/") + kPlayCoreFile;
    return {ownFolder + plugin, ParentFolder(ownFolder) + plugin, ownFolder + kPlayCoreFile};
}
