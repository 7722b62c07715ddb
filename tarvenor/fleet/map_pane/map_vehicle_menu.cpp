// A vehicle's menu on the map: video, talk, listen and snapshot entries.
#include "tarvenor/fleet/map_pane/map_vehicle_menu.h"
#include "tarvenor/fleet/map_pane/map_pane_env.h"

#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/user_privileges.h"

namespace map_vehicle_menu_rules {

// Fills the popup menu of one vehicle on the map from the operator's privileges and the vehicle's
// state. Entry 0 is video, 1 talk, 2 listen and 3 snapshot; an entry whose conditions fail is not
// set, and the others keep their numbers. The click handling in map_events depends on the sub-item
// numbers given here.
constexpr int kPrivilegeVideo = 621;
constexpr int kPrivilegeTalk = 623;
constexpr int kPrivilegeListen = 624;
constexpr int kPrivilegeSnapshot = 625;

bool MenuPrivilege(int id) { return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(id) != 0; }

} // namespace map_vehicle_menu_rules

using namespace map_vehicle_menu_rules;
using namespace mappane;

void BuildMapVehicleMenu(long map, long handle, long vehicle)
{
    // A null vehicle or a nonzero arrears property leaves the menu untouched, whatever the
    // privileges are.
    if (vehicle == 0 || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ARREARS) != 0)
        return;
    const bool online = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
    const int channels = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    auto channelName = [&](int i) { return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, i); };
    if (MenuPrivilege(kPrivilegeVideo) && online && channels > 0) {
        // The last argument is 1 for the entries that get named sub-items below and 0 for talk,
        // which has none.
        MAP_SetVehiMenu(map, handle, 0, PaneText(16081).c_str(), 1);
        // Sub-items equal channel numbers here: three channels fill 0 to 2, which MenuVideoChannel
        // hands back unchanged for video devices.
        for (int i = 0; i < channels; ++i)
            MAP_SetVehiPopMenuName(map, handle, 0, i, channelName(i).c_str());
    }
    const bool talkDevice = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0) != 0;
    // Talk needs a device handle, the privilege, an online vehicle and at least one of the two
    // module properties.
    if (talkDevice && MenuPrivilege(kPrivilegeTalk) && online &&
        (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE8) ||
         COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE4)))
        MAP_SetVehiMenu(map, handle, 1, PaneText(25023).c_str(), 0);
    // Unlike video and snapshot, this entry does not require a channel; with a count of 0 it is
    // set but the loop names nothing.
    if (MenuPrivilege(kPrivilegeListen) && online && COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE6)) {
        MAP_SetVehiMenu(map, handle, 2, PaneText(25024).c_str(), 1);
        // Names start at sub-item 1 because MenuListenChannel reads 0 as every channel: channel 0
        // sits at 1, channel 2 at 3.
        for (int i = 0; i < channels; ++i)
            MAP_SetVehiPopMenuName(map, handle, 2, i + 1, channelName(i).c_str());
    }
    if (MenuPrivilege(kPrivilegeSnapshot) && online && channels > 0) {
        MAP_SetVehiMenu(map, handle, 3, PaneText(10033).c_str(), 1);
        for (int i = 0; i < channels; ++i)
            MAP_SetVehiPopMenuName(map, handle, 3, i, channelName(i).c_str());
    }
}
