/*
 * Downloads the operator's groups, vehicles and vehicle-to-device relations, and turns a download
 * that reports by callback into one blocking call. Collector::OnRecord gathers the records until
 * an end or failure record arrives, while DownloadFleet waits on the condition variable. Once the
 * download is stopped, the list of distinct device ids is built from what was gathered.
 */
#include "tools/svrlink-cli/fleet_download.h"

#include "base/fleet_records.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

namespace cli {

namespace {

// Record kinds of the device-list download.
constexpr int kKindVehicle = 0;
constexpr int kKindGroup = 1;
constexpr int kKindFailed = 2;
constexpr int kKindEnd = 3;
constexpr int kKindRelation = 4;

// A text that fills its field has no terminator, so the length is bounded by the field size.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Shared by the library's callback and the waiting caller; lock guards its fields for as long as
// the download runs.
struct Collector {
    std::mutex lock;
    std::condition_variable done;
    bool ended = false;
    int result = -1;
    FleetList list;
    std::vector<std::string> vehicleIds;
    std::vector<std::string> relationIds;

    static void OnRecord(int kind, const void* record, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        switch (kind) {
        case kKindGroup:
            ++self->list.groups;
            self->list.groupRecords.push_back(*static_cast<const _tagGPSDEVGroup*>(record));
            break;
        case kKindVehicle: {
            ++self->list.vehicles;
            const auto* vehicle = static_cast<const _tagGPSDevInfo*>(record);
            self->vehicleIds.push_back(FieldText(vehicle->szIDNO, sizeof(vehicle->szIDNO)));
            self->list.vehicleRecords.push_back(*vehicle);
            break;
        }
        case kKindRelation: {
            ++self->list.relations;
            const auto* relation = static_cast<const _tagGPSVehiDevRelation*>(record);
            self->relationIds.push_back(FieldText(relation->szDevIDNO, sizeof(relation->szDevIDNO)));
            self->list.relationRecords.push_back(*relation);
            break;
        }
        case kKindEnd:
        case kKindFailed:
            // For a failure the record argument is read as the error code, not as a record. An end
            // gives 0.
            self->result = kind == kKindEnd ? 0 : static_cast<int>(SvrLinkRecordValue(record));
            self->ended = true;
            self->done.notify_all();
            break;
        default:
            break;
        }
    }
};

} // namespace

int DownloadFleet(const SvrlinkApi& api, FleetList& fleet, std::chrono::seconds wait)
{
    Collector collector;
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (api.DEVOpenDevDownEx(&handle) != 0 || handle == nullptr)
        return -1;
    api.DEVRegDevDownCBEx(handle, &collector, Collector::OnRecord);
    int result = -1;
    if (api.DEVStartDevDownEx(handle, 0, 0) == 0) {
        std::unique_lock<std::mutex> lock(collector.lock);
        // The predicate covers an end that came before the wait began. After a timeout result
        // stays -1.
        if (collector.done.wait_for(lock, wait, [&] { return collector.ended; }))
            result = collector.result;
    }
    // The lock is free again here, so a late callback can still finish. Stop and close also run
    // after a failed start, because the library holds the address of the local collector.
    api.DEVStopDevDownEx(handle);
    api.DEVCloseDevDownEx(handle);
    // A failed or timed-out download leaves the caller's fleet untouched.
    if (result != 0)
        return result;

    // Terminals come from the relations where the server sends them, else
    // each vehicle record names its one terminal.
    fleet = collector.list;
    const std::vector<std::string>& ids = collector.relationIds.empty() ? collector.vehicleIds : collector.relationIds;
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        // Relations D1, D2, D1 give the devices D1, D2. Ids over 31 characters are dropped, since
        // the alarm subscription copies each id into a 32-byte slot.
        if (!id.empty() && id.size() <= 31 && seen.insert(id).second)
            fleet.devices.push_back(id);
    }
    return 0;
}

} // namespace cli
