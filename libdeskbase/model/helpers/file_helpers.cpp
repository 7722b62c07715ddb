// File names, sizes and download folders.
#include "libdeskbase/model/helpers/file_helpers.h"

#include "base/file_name_part.h"
#include "base/media_records.h"
#include "controls/base/deskbase_helpers.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "platform/code_page.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace file_helper_parts {

// Derives local file names, size texts and download folders. Names that go into a path pass
// through FileNamePart one at a time, and the separators are added afterwards, so a name cannot
// add a folder level. Paths are wide on the outside and turned into UTF-8 for the system calls.
std::wstring SafeNamePart(const std::wstring& text)
{
    return platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(text).c_str()));
}

// A narrow field of a record, up to its terminator or its width.
std::string BoundedField(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

} // namespace file_helper_parts

std::wstring GetFileName(const std::wstring& path)
{
    // A '/' counts only when there is no '\': "a\b/c.mp4" is cut to "b/c.mp4", and the remaining
    // '/' is left to SafeNamePart.
    size_t cut = path.rfind(L'\\');
    if (cut == std::wstring::npos)
        cut = path.rfind(L'/');
    std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    for (wchar_t& c : name)
        if (c == L'\\' || c == L':')
            c = L'-';
    return file_helper_parts::SafeNamePart(name);
}

int IsFileEixt(const wchar_t* path, unsigned long& size)
{
    size = 0;
    if (!path)
        return 0;
    const std::string sysPath = platform::WideToUtf8(path);
    struct stat info {};
    if (stat(sysPath.c_str(), &info) != 0)
        return 0;
    // A folder or an unreadable file still returns 1, but with size 0. The mask wraps large files:
    // 5 GiB is reported as 1 GiB.
    if (S_ISREG(info.st_mode) && access(sysPath.c_str(), R_OK) == 0)
        size = static_cast<unsigned long>(static_cast<uint64_t>(info.st_size) & 0xFFFFFFFFu);
    return 1;
}

std::wstring GetFileSize(unsigned int bytes)
{
    // Integer division drops the part below one kilobyte: 1023 bytes show as 0.000MB, 1572864
    // bytes as 1.500MB.
    const unsigned int kilobytes = bytes / 1024;
    wchar_t text[64];
    std::swprintf(text, 64, L"%.3fMB", kilobytes / 1024.0);
    return text;
}

std::wstring GetDownFilePath(const wchar_t* root, _tagGPSFile* file)
{
    if (!file)
        return root ? std::wstring(root) : std::wstring();
    const std::string device = file_helper_parts::BoundedField(file->szDevIDNO, sizeof file->szDevIDNO);
    std::wstring vehicleName;
    if (CVehicleBase* v = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(device.c_str())))
        vehicleName = v->GetName();
    wchar_t date[48];
    std::swprintf(date, 48, L"%04d-%02d-%02d/", file->iYear, file->iMonth, file->iDay);
    // The folder name is joined on directly, so root must bring its own trailing separator.
    std::wstring path = root ? root : L"";
    path += file_helper_parts::SafeNamePart(vehicleName) + L"(" + file_helper_parts::SafeNamePart(platform::AnsiToWide(device)) + L")/" + date;
    CreateDirChainW(path.c_str());
    return path;
}

int CheckOvxConfigPath(const wchar_t* path)
{
    if (!path || !*path)
        return 0;
    const std::string sysPath = platform::WideToUtf8(path);
    // With the error code, a failing check returns false instead of throwing. mkdir then decides,
    // and fails when the parent is missing or a file already has that name.
    std::error_code ec;
    if (std::filesystem::is_directory(sysPath, ec))
        return 1;
    return mkdir(sysPath.c_str(), 0755) == 0 ? 1 : 0;
}
