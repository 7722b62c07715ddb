#include "tarvenor/video/snapshots/shell_open.h"

#include "platform/code_page.h"

#include <filesystem>
#include <mutex>

#include <wx/utils.h>

namespace snapshot_shell {

namespace {

std::mutex g_openerLock;
Opener g_opener;

bool Launch(const std::string& path)
{
    Opener opener;
    {
        std::lock_guard<std::mutex> guard(g_openerLock);
        opener = g_opener;
    }
    if (opener)
        return opener(path);
    return wxLaunchDefaultApplication(wxString::FromUTF8(path));
}

} // namespace

void SetOpener(Opener opener)
{
    std::lock_guard<std::mutex> guard(g_openerLock);
    g_opener = std::move(opener);
}

bool FileExists(const std::wstring& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(platform::WideToUtf8(path), ec);
}

bool OpenFile(const std::wstring& path)
{
    return FileExists(path) && Launch(platform::WideToUtf8(path));
}

bool OpenContainingFolder(const std::wstring& path)
{
    if (!FileExists(path))
        return false;
    return Launch(std::filesystem::path(platform::WideToUtf8(path)).parent_path().string());
}

bool OpenFolder(const std::wstring& folder)
{
    std::error_code ec;
    const std::string narrow = platform::WideToUtf8(folder);
    return !folder.empty() && std::filesystem::is_directory(narrow, ec) && Launch(narrow);
}

} // namespace snapshot_shell
