#pragma once
// A tick request of the real-time list, the filter made from the caller's
// flag word, and the check scope: the smallest branch of the device tree
// whose tick states cover every request since the scope was last applied.
#include <cstdint>
#include <vector>

namespace realtime {

enum RequestKind : int32_t {
    kKindAll = 1,
    kKindGroup = 2,
    kKindVehicle = 3,
    kKindCustomGroup = 4,
};

enum RequestFilter : int32_t {
    kFilterAll = -1,
    kFilterOnline = 1,
    kFilterOffline = 16,
};

struct RealRequest {
    int32_t kind = 0;
    int32_t id = 0;     // group, vehicle or custom group id; unused for kind 1
    int32_t filter = kFilterAll;
    uint8_t remove = 0; // 0 adds to the list, 1 removes
};

// Bit 0x1 alone: online only; bit 0x10 alone: offline only; both or neither: all.
int32_t FilterOfFlags(int flags);

// Scope values: 0 none, 1 or 4 the whole tree, 2 one group, 3 one vehicle's group.
struct CheckScope {
    int32_t scope = 0;
    int32_t id = 0;

    // Widens the scope to cover a new request.
    void Merge(int32_t kind, int32_t requestId);
    bool operator==(const CheckScope&) const = default;
};

// The member vehicle ids of a custom vehicle list (the device tree's list
// index, which the program sets at its start). Any thread. Unset: none.
using CustomGroupMembers = std::vector<int> (*)(int listId);
void SetCustomGroupMembers(CustomGroupMembers members);
std::vector<int> GetCustomGroupMembers(int listId);

} // namespace realtime
