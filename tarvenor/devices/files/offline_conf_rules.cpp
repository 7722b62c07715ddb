// Offline device configuration rules.
#include "tarvenor/devices/files/offline_conf_rules.h"

#include "platform/code_page.h"
#include "tarvenor/devices/files/x_putil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace offline_conf {

// Stateless rules that put a run's facts into fixed forms: a time into a version text, a file and
// a vehicle into an upload record, a step into row texts. UploadInfo only composes the description
// and leaves the filling of the record to UploadInfoOfKind.
std::string VersionText(const SYSTEMTIME& local)
{
    char text[64];
    std::snprintf(text, sizeof(text), "v%04d.%02d.%02d.%02d.%02d.%02d", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return text;
}

OflFileInfo UploadInfo(const std::wstring& file, const std::string& version, const Vehicle& vehicle)
{
    return UploadInfoOfKind(file, kConfigFileKind, version + "," + vehicle.mainDevIdno, vehicle);
}

OflFileInfo UploadInfoOfKind(const std::wstring& file, int32_t kind, const std::string& description,
                             const Vehicle& vehicle)
{
    // Zeroed first, since the copies below write no terminator. A text as wide as its field ends
    // without a zero, so readers must go by the field's size.
    OflFileInfo info{};
    info.nFileKind = kind;
    info.ucProtocol = static_cast<uint8_t>(vehicle.protocol);
    info.ucFactoryType = static_cast<uint8_t>(vehicle.factoryType);
    info.ucDevType = static_cast<uint8_t>(vehicle.devType);
    info.ucDevTypeEx = static_cast<uint8_t>(vehicle.devTypeEx);
    std::memcpy(info.szDescription, description.data(), std::min(description.size(), sizeof(info.szDescription)));
    const std::string name = platform::WideToAnsi(xPUtil::GetFileName(file));
    std::memcpy(info.szFileName, name.data(), std::min(name.size(), sizeof(info.szFileName)));
    return info;
}

RowState RowStateAt(int step)
{
    switch (step) {
    case 2: return {true, L"0%", kTextRowUploaded};
    case 3: return {true, L"100%", kTextRowAssigned};
    // No progress is set, so a row that fails after its upload keeps the "0%" of step 2.
    case -1: return {false, L"", kTextRowFailed};
    default: return {};
    }
}

} // namespace offline_conf
