#pragma once
// What a drag of the device tree over the event pane asks: the two formats
// the tree drags (a device channel, a tree node), each two little-endian
// 32-bit ints, and the real-time list request a drop makes. No window here.
#include "tarvenor/fleet/device_pane/dev_drag.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace event_pane {

// The device tree's drag formats.
constexpr const char* kDeviceChannelFormat = devpane::kChannelDragFormat;
constexpr const char* kDeviceNodeFormat = devpane::kNodeDragFormat;

enum class DropFormat { None, DeviceChannel, DeviceNode };

// A request to the real-time list (CRealVehiData::PushRealEvent kind, id).
struct RealListRequest {
    int kind = 0;
    int id = 0;
    bool operator==(const RealListRequest&) const = default;
};

struct DropOutcome {
    int answer = 0; // non-zero: the drop was taken
    std::optional<RealListRequest> request;
};

// The drag-over answer: copy (1) for either format, else none (0).
int DragOverEffect(DropFormat format);

// A drop is taken only while the vehicle tab is current and the data hold
// both ints; channel data add that vehicle (kind 3), node data add a node of
// kind 1 to 4 (other kinds are taken and ignored).
DropOutcome DecideDrop(DropFormat format, const uint8_t* data, size_t size, bool vehicleTabCurrent);

} // namespace event_pane
