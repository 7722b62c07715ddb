// Wi-Fi area window rules.
#include "tarvenor/devices/files/wifi_area_rules.h"

#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"
#include "tarvenor/devices/files/x_putil.h"

#include <wx/string.h>

namespace wifi_area {

// Joins the area names into one text, puts that text into the upload record, and stores the
// document's bytes on disk. An empty path is the failure result of a write and passes unchanged
// through WriteDocument.
std::wstring BuildAreaNames(const std::vector<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names) {
        if (!text.empty())
            text += L' ';
        text += name;
    }
    return text;
}

OflFileInfo UploadInfo(const std::wstring& file, const std::string& version, const std::wstring& names,
                       const offline_conf::Vehicle& vehicle)
{
    return offline_conf::UploadInfoOfKind(file, kAreaFileKind, version + "," + platform::WideToAnsi(names), vehicle);
}

std::wstring WriteDocumentIn(const std::wstring& folder, const std::string& bytes)
{
    // GetTempFolder gives an empty text when there is no private folder. That failure ends here,
    // before back() below, which needs a non-empty text.
    if (folder.empty())
        return {};
    if (!xPUtil::FolderExists(folder) && !xPUtil::CreateFolders(folder))
        return {};
    std::wstring path = folder;
    if (path.back() != L'/')
        path += L'/';
    path += wxString(kDocumentName).ToStdWstring();
    // The writer gets the path as UTF-8, unlike the description in UploadInfo.
    if (!platform::ini::WriteFileAtomically(wxString(path).utf8_string(), bytes))
        return {};
    return path;
}

std::wstring WriteDocument(const std::string& bytes)
{
    return WriteDocumentIn(xPUtil::GetTempFolder(kDocumentFolder), bytes);
}

} // namespace wifi_area
