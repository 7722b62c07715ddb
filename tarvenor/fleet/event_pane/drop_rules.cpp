// The event pane's drop rules.
#include "tarvenor/fleet/event_pane/drop_rules.h"

#include <cstring>

namespace event_pane {

namespace {

constexpr size_t kDropDataSize = 2 * sizeof(int32_t);
constexpr int kRequestOneVehicle = 3;

int32_t IntAt(const uint8_t* data, size_t index)
{
    int32_t value = 0;
    std::memcpy(&value, data + index * sizeof(int32_t), sizeof(value));
    return value;
}

} // namespace

int DragOverEffect(DropFormat format) { return format == DropFormat::None ? 0 : 1; }

DropOutcome DecideDrop(DropFormat format, const uint8_t* data, size_t size, bool vehicleTabCurrent)
{
    DropOutcome outcome;
    // Short data are not read: a foreign source may offer the format with fewer bytes.
    if (format == DropFormat::None || !vehicleTabCurrent || !data || size < kDropDataSize)
        return outcome;
    const int32_t first = IntAt(data, 0);
    const int32_t second = IntAt(data, 1);
    outcome.answer = 1;
    if (format == DropFormat::DeviceChannel)
        outcome.request = RealListRequest{kRequestOneVehicle, first};
    else if (first >= 1 && first <= 4)
        outcome.request = RealListRequest{first, second};
    return outcome;
}

} // namespace event_pane
