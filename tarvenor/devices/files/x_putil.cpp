// Hidden message targets, path and text helpers of the offline-file workers.
#include "tarvenor/devices/files/x_putil.h"

#include "controls/base/deskbase_helpers.h"
#include "controls/window/main_thread.h"
#include "controls/window/message_payload.h"
#include "platform/code_page.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace xPUtil {

// Provides the hidden message targets and the path helpers of the workers. A CMsgWindow registers
// itself when built, unregisters when destroyed, and hands each message to its procedure together
// with its own id. GetTempFolder only composes a path, so its caller has to make the sub-folder
// with CreateFolders. FolderExists and CreateFolders both resolve their text through FolderPath,
// so they agree on which folder a path means.
CMsgWindow::CMsgWindow(WindowProcedure procedure) : m_procedure(std::move(procedure))
{
    m_id = wnd::RegisterTarget(this);
}

CMsgWindow::~CMsgWindow()
{
    if (m_id != wnd::kNoTarget)
        wnd::UnregisterTarget(m_id);
}

LRESULT CMsgWindow::ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&)
{
    return m_procedure ? m_procedure(m_id, msg, wParam, lParam) : 0;
}

std::unique_ptr<CMsgWindow> CreateMsgWindow(WindowProcedure procedure)
{
    if (!wnd::IsMainThread())
        return nullptr;
    auto window = std::make_unique<CMsgWindow>(std::move(procedure));
    // A target without an id can receive no posts, so callers get null instead and need only one
    // check.
    if (window->Id() == wnd::kNoTarget)
        return nullptr;
    return window;
}

std::wstring GetFileName(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    // "/tmp/a.txt" gives "a.txt", "/a.txt" stays whole, and "/tmp/" gives an empty text.
    if (slash == std::wstring::npos || slash == 0)
        return path;
    return path.substr(slash + 1);
}

namespace {

// The process's private temporary folder, made once with mkdtemp.
std::string PrivateTempRoot()
{
    static std::once_flag once;
    static std::string root;
    // Concurrent first callers wait for one creation. A failed mkdtemp is not tried again: root
    // stays empty until the process ends.
    std::call_once(once, [] {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error)
            base = "/tmp";
        std::string pattern = (base / "tarvenor-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) != nullptr)
            root = pattern + "/";
    });
    return root;
}

} // namespace

std::wstring GetTempFolder(const std::wstring& subFolder)
{
    const std::string root = PrivateTempRoot();
    if (root.empty())
        return {};
    std::wstring folder = wxString::FromUTF8(root.c_str()).ToStdWstring();
    if (!subFolder.empty())
        folder += subFolder + L"/";
    return folder;
}

namespace {

std::filesystem::path FolderPath(const std::wstring& path)
{
    std::wstring text = path;
    if (!text.empty() && text.back() == L'/')
        text.pop_back();
    if (!text.empty() && text.front() != L'/')
        text = std::wstring(GetExeDirW()) + text;
    return std::filesystem::path(wxString(text).ToStdString(wxConvUTF8));
}

} // namespace

bool FolderExists(const std::wstring& path)
{
    if (path.empty())
        return false;
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(FolderPath(path), error);
}

bool CreateFolders(const std::wstring& path)
{
    if (FolderExists(path))
        return true;
    if (path.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(FolderPath(path), error);
    // create_directories also returns false when nothing had to be made, so a fresh check decides
    // the result.
    return FolderExists(path);
}

} // namespace xPUtil
