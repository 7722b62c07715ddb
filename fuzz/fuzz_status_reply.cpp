// The status poll's reply on arbitrary bytes: the first byte is the number
// of devices asked for, the rest the reply. The records and online bytes
// handed on lie inside the input, online bytes only with one per record,
// and the device pane's status pass goes over them against a small fleet.
#include "base/status_reply.h"
#include "tarvenor/fleet/device_pane/online_change.h"
#include "testsupport/fleet_block.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

bool LoadFleetOnce()
{
    test_fleet::Fleet fleet;
    fleet.groups = {{1, "G", 0}};
    fleet.vehicles = {{1, "One", 1}, {2, "Two", 1, 1, 4, 2}, {3, "Three", 0}};
    return test_fleet::Load(fleet);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool loaded = LoadFleetOnce();
    (void)loaded;
    if (size < 1)
        return 0;
    const uint32_t asked = data[0];
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    const StatusReplyView view = ReadStatusReply(payload, length, asked);
    if (view.count < 0 || static_cast<uint32_t>(view.count) > asked ||
        static_cast<size_t>(view.count) * sizeof(_GPSVehicleState) > length)
        std::abort();
    if (view.online) {
        const size_t end = static_cast<size_t>(view.online - reinterpret_cast<const int8_t*>(payload)) +
                           static_cast<size_t>(view.count);
        if (static_cast<uint32_t>(view.count) != asked || end > length)
            std::abort();
    }
    std::atomic<intptr_t> open{1};
    int notices = 0;
    const devpane::StatusPassResult result = devpane::ApplyStatusRecords(
        view.records, view.online, view.count, open, [&](const devpane::OnlineNotice& notice) {
            if (notice.deviceId[31] != '\0')
                std::abort();
            ++notices;
        });
    if (result.records != view.count || result.changes != notices || (!view.online && notices != 0))
        std::abort();
    return 0;
}
