// The private folder of the playback buffer files.
#include "libmedialink/playback/play_temp_file.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

std::string PlayTempFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "ovxplay.XXXXXX").string();
        if (ec)
            pattern = "/tmp/ovxplay.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    });
    return folder;
}

FILE* PlayTempFileOpen(std::string& path)
{
    const std::string folder = PlayTempFolder();
    if (folder.empty())
        return nullptr;
    std::string pattern = folder + "/ovxXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "wb+");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return nullptr;
    }
    path = pattern;
    return file;
}
