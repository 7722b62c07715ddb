// Record searches on the device or a server, through the media library.
#include "tarvenor/video/records/sessions/search.h"

#include "base/media_records.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "tarvenor/video/records/sessions/search_idno.h"

#include <optional>
#include <string>

namespace {

// Goes from device to vehicle to the vehicle's number. Nothing is returned when either step finds
// nothing, and the number is copied, so the library's pointer is not kept.
std::optional<std::string> VehicleIdnoOfDevice(const std::string& deviceIdno)
{
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(deviceIdno.c_str());
    if (!vehicle)
        return std::nullopt;
    const char* idno = COMMONVEHICLE_GetVehiIDNO(vehicle);
    if (!idno)
        return std::nullopt;
    return std::string(idno);
}

} // namespace

CNetSearch::~CNetSearch() { Stop(); }

int CNetSearch::Start(const wchar_t* deviceIdno, int channel, int fileClass, int year, int month, int day,
                      int beginSecond, int endSecond, int alarm)
{
    const std::string device = platform::WideToAnsi(deviceIdno ? deviceIdno : L"");
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    // The vehicle lookup is passed as a function next to the location and the server version, so
    // the choice of the number to search for is made in one place.
    const std::string idno = records::SearchIdno(device, GetLocation(), v7, &VehicleIdnoOfDevice);

    MEDIALINK_HANDLE handle = nullptr;
    MEDIALINK_SFOpenSrchFile(&handle, idno.c_str(), GetLocation(), GetFileType());
    m_handle = handle;
    // The company id and both callbacks belong to the handle, so they are set between opening and
    // starting; results may come as soon as the search runs.
    MEDIALINK_SFSetSearchCompanyID(handle, GetCompanyId());
    MEDIALINK_SFSetSearchMsgCB(handle, RouteUser(), &CNetSearch::OnStatus);
    MEDIALINK_SFSetSearchFileCB(handle, RouteUser(), &CNetSearch::OnFile);
    return MEDIALINK_SFStartSearchFile(handle, year, month, day, fileClass, channel, beginSecond, endSecond, alarm);
}

// Stops the search before closing its handle and returns the answer of the close, or 0 when none
// was open. The notify window is cleared in either case, even if no search was ever started.
int CNetSearch::Stop()
{
    int result = 0;
    if (m_handle) {
        MEDIALINK_SFStopSearchFile(m_handle);
        result = MEDIALINK_SFCloseSearchFile(m_handle);
        m_handle = nullptr;
    }
    ClearNotifyWindow();
    return result;
}

void CNetSearch::OnStatus(int kind, int code, void* user) { PostStatus(user, kind, code); }

// A null record is dropped here, because PostFile is given a reference.
void CNetSearch::OnFile(const _tagGPSFile* file, void* user)
{
    if (file)
        PostFile(user, *file);
}
