/*
 * Hands files and folders to the desktop's default application once they are known to exist. The
 * open functions convert the wide path to UTF-8 and end in Launch, which calls the opener put in
 * by SetOpener or, without one, wxWidgets. That opener is the only shared state, and a mutex
 * guards it.
 */
#include "tarvenor/video/snapshots/shell_open.h"

#include "platform/code_page.h"

#include <filesystem>
#include <mutex>

#include <wx/string.h>
#include <wx/utils.h>

namespace snapshot_shell {

namespace {

std::mutex g_openerLock;
Opener g_opener;

bool Launch(const std::string& path)
{
    Opener opener;
    {
        // Copied under the lock and called after its release, so an opener that itself calls
        // SetOpener does not deadlock.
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
    // With the error code argument a failed file system query gives false instead of an exception.
    return !path.empty() && std::filesystem::is_regular_file(platform::WideToUtf8(path), ec);
}

bool IsMediaFileName(const std::wstring& path)
{
    // Pictures and recordings only: a server-given name must not hand the
    // desktop a launcher, a script or a program.
    static constexpr const wchar_t* kMediaExtensions[] = {L".jpg", L".jpeg", L".bmp", L".png", L".gif",
                                                          L".264", L".h264", L".265", L".h265", L".mp4",
                                                          L".avi", L".zrec", L".wav"};
    const size_t dot = path.rfind(L'.');
    // In "/a.b/file" the last dot comes before a slash, so the name has no extension and is
    // refused.
    if (dot == std::wstring::npos || path.find(L'/', dot) != std::wstring::npos)
        return false;
    // Only the last extension counts, in any case: "x.JPG" passes as ".jpg", while "x.jpg.sh"
    // gives ".sh" and fails.
    const std::wstring extension = wxString(path.substr(dot)).Lower().ToStdWstring();
    for (const wchar_t* known : kMediaExtensions)
        if (extension == known)
            return true;
    return false;
}

bool OpenFile(const std::wstring& path)
{
    return IsMediaFileName(path) && FileExists(path) && Launch(platform::WideToUtf8(path));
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
