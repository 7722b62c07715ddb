#pragma once
// The device pane's message numbers and timer ids.
// The picker's UM_PICK_VEHICLE and UM_PICK_VEHICLE_FOCUS (0x1633, 0x1634) come
// from its own header.
#include "tarvenor/fleet/pickers/pick_messages.h"

#include <cstdint>

namespace panedev {

enum : uint32_t {
    // From the pane's tree.
    UM_TREE_DRAG = 0x1500,        // wParam item; lParam CDGTreeCtrl::DragRequest*
    UM_TREE_RCLICK = 0x1501,      // wParam hit item (may be 0)
    UM_TREE_CHECK = 0x1408,       // wParam item; lParam 3 now checked, 1 now unchecked
    UM_TREE_CLICK = 0x1409,       // wParam item; lParam 1 on the check box
    // Pane-local.
    UM_VEHICLE_CHANGED = 0x1405,  // wParam vehicle id, lParam partial flag
    UM_RECORD_ERROR = 0x1406,     // wParam vehicle id, lParam channel, payload the stream's code (int)
    UM_DEVICES_RELOADED = 0x1504, // the reload task is done
    UM_REBUILD_DEVICES = 0x2400,
    UM_CLEAR_ALARM_COMMAND = 0x1635,
    UM_JT809_REPLY = 0x1636,        // payload: server message handle
    UM_VEHICLE_NAME_CHANGED = 0x1651, // lParam vehicle id
    UM_CHANNEL_STATE = 0x165C,      // wParam vehicle id, lParam channel
    UM_VEHICLE_ONLINE = 0x165D,     // payload: devpane::OnlineNotice
};

enum : uint32_t {
    TIMER_RESORT = 3,
    TIMER_RELOAD = 4,
    TIMER_WAIT_LOADER = 5,
    TIMER_POLL_RELOAD = 6,
    TIMER_RECORD_TIP = 7,
    TIMER_FIRST_SUBSCRIPTION = 255,
};

} // namespace panedev
