// The private folder of the playback buffer files.
#include "libmedialink/playback/play_temp_file.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// The folder and the number of buffer files in it.
struct PlayTempState {
    std::mutex mutex;
    std::string folder;
    int files = 0;
};

PlayTempState& TempState()
{
    static PlayTempState state;
    return state;
}

// With the state's mutex held: the folder, made when there is none.
bool EnsureFolderLocked(PlayTempState& state)
{
    if (!state.folder.empty())
        return true;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ovxplay.XXXXXX").string();
    if (ec)
        pattern = "/tmp/ovxplay.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    state.folder = pattern;
    return true;
}

// With the state's mutex held: an empty folder is removed.
void DropFolderIfEmptyLocked(PlayTempState& state)
{
    if (state.files > 0 || state.folder.empty())
        return;
    ::rmdir(state.folder.c_str());
    state.folder.clear();
}

} // namespace

std::string PlayTempFolder()
{
    PlayTempState& state = TempState();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.folder;
}

FILE* PlayTempFileOpen(std::string& path)
{
    PlayTempState& state = TempState();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (!EnsureFolderLocked(state))
        return nullptr;
    std::string pattern = state.folder + "/ovxXXXXXX";
    const int fd = mkstemp(pattern.data());
    FILE* file = fd >= 0 ? fdopen(fd, "wb+") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
        }
        DropFolderIfEmptyLocked(state);
        return nullptr;
    }
    ++state.files;
    path = pattern;
    return file;
}

void PlayTempFileRemove(const std::string& path)
{
    PlayTempState& state = TempState();
    std::lock_guard<std::mutex> guard(state.mutex);
    ::unlink(path.c_str());
    if (state.files > 0)
        --state.files;
    DropFolderIfEmptyLocked(state);
}
