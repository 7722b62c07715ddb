// The parameter windows' working files.
#include "tarvenor/devices/params/param_temp_file.h"

#include "platform/code_page.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace param_files {

namespace {

// Makes and removes the working files. MakeTempFile asks PrivateFolder for the process's folder,
// which is made under a lock and then reused, and hands out a path the caller later passes to
// DeleteAndClear.
std::string PrivateFolder()
{
    static std::mutex lock;
    static std::string folder;
    std::lock_guard<std::mutex> guard(lock);
    // A folder deleted meanwhile fails this test and is replaced by a new one.
    if (!folder.empty() && std::filesystem::is_directory(folder))
        return folder;
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/tarvenor-params-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // A failure leaves folder empty, so the next call tries again.
    folder = mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
    return folder;
}

} // namespace

std::wstring MakeTempFile()
{
    const std::string folder = PrivateFolder();
    if (folder.empty())
        return {};
    std::string pattern = folder + "/tarvenorbmpXXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return {};
    // Only the path is handed on; the empty file stays and keeps its name taken.
    close(fd);
    return platform::Utf8ToWide(buffer.data());
}

void DeleteAndClear(std::wstring& path)
{
    if (path.empty())
        return;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(path), error);
    path.clear();
}

} // namespace param_files
