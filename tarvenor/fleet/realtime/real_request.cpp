// Tick requests of the real-time list and the check scope they widen.
#include "tarvenor/fleet/realtime/real_request.h"

#include <atomic>

namespace realtime {

namespace {
// Turns a caller's flag word into a filter, widens the check scope request by request, and reaches
// custom list members through a function pointer kept atomic for use across threads.
std::atomic<CustomGroupMembers> g_customGroupMembers{nullptr};
} // namespace

void SetCustomGroupMembers(CustomGroupMembers members) { g_customGroupMembers = members; }

std::vector<int> GetCustomGroupMembers(int listId)
{
    // Loaded once, so the pointer tested is the pointer called.
    const CustomGroupMembers members = g_customGroupMembers.load();
    return members ? members(listId) : std::vector<int>{};
}

int32_t FilterOfFlags(int flags)
{
    const bool online = (flags & 0x1) != 0;
    const bool offline = (flags & 0x10) != 0;
    if (online && !offline)
        return kFilterOnline;
    if (offline && !online)
        return kFilterOffline;
    return kFilterAll;
}

// Vehicle 5 gives scope 3; vehicle 5 again changes nothing, and vehicle 7 then widens it to 1.
// Once the scope is 1 or 4, a group or vehicle request leaves it alone.
void CheckScope::Merge(int32_t kind, int32_t requestId)
{
    switch (kind) {
    case kKindAll:
    case kKindCustomGroup:
        scope = kind;
        break;
    case kKindGroup:
        if (scope == 0 || scope == 3) {
            scope = 2;
            id = requestId;
        } else if (scope == 2 && id != requestId) {
            scope = 1;
        }
        break;
    case kKindVehicle:
        if (scope == 0) {
            scope = 3;
            id = requestId;
        } else if (scope == 3 && id != requestId) {
            scope = 1;
        }
        break;
    default:
        break;
    }
}

} // namespace realtime
