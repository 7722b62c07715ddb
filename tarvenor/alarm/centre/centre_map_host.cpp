/*
 * Answers the centre link's map requests from the device model, the operator's markers and the
 * real-time map pane; the pane is looked up again on each call, so without one showing an alarm
 * yields 0 and deleting a marker does nothing.
 */
#include "tarvenor/alarm/centre/centre_map_host.h"

#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"

bool CentreProgramMapHost::HasMarkerFor(const std::string& customer)
{
    // The number may carry NUL padding, so it is cut at the first NUL; without one, find gives
    // npos and the whole string stays.
    const std::string number = customer.substr(0, customer.find('\0'));
    if (number.empty() || COMMONMGRDEV_FindDvsDeviceByIDNO(number.c_str()) == 0)
        return false;
    _tagGPSMapMarkerEx* marker = nullptr;
    return CStaticObject<CVMgrMyMapInfomation>::GetInstance()->FindMapMarkerEx(number.c_str(), &marker) && marker;
}

int CentreProgramMapHost::ShowCentreAlarm(const _tagCentreEventRecord& record, const std::wstring& name)
{
    CDlgPaneMap* pane = CDlgPaneMap::FindPane(mappane::kModeRealtime);
    if (!pane)
        return 0;
    return static_cast<int>(pane->ShowNamedMarkerPoint(reinterpret_cast<const uint8_t*>(&record), name));
}

void CentreProgramMapHost::DeleteMarker(int markerId)
{
    if (CDlgPaneMap* pane = CDlgPaneMap::FindPane(mappane::kModeRealtime))
        pane->DeleteMarkerHandle(markerId);
}
