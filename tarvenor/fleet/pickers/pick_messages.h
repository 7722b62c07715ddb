#pragma once
// Messages a vehicle picker sends to the window that embeds it (wParam: the
// vehicle id). The tree dialogs take the same numbers.
#include <cstdint>

// Select the vehicle's item unless it is selected already.
constexpr uint32_t UM_PICK_VEHICLE = 0x1633;
// Select it and put the focus on the tree.
constexpr uint32_t UM_PICK_VEHICLE_FOCUS = 0x1634;
