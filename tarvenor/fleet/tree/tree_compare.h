#pragma once
// The order of a device-tree level. Item data values are compared: a live
// vehicle handle counts as a vehicle, a live group handle as a group,
// anything else (0, a channel index) as neither. Groups come first by name,
// then items of neither kind, then vehicles: online before offline, then by
// device type (lower first), then by label. Names and labels compare
// ordinally and case-sensitively.
#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace devtree {

// compare(a, b, unused) as the tree's sort callback takes it: -1 when a
// sorts first, 1 when after, 0 when equal (both of neither kind answer 1,
// which a stable sort treats as equal).
int CompareTreeItems(LPARAM a, LPARAM b, LPARAM sortParam);

// What the comparison reads of one item data value, read once so that a
// level of thousands of vehicles sorts without reading the model again at
// every comparison.
struct TreeSortKey {
    enum Kind : uint8_t { Group = 0, Other = 1, Vehicle = 2 };
    Kind kind = Other;
    bool online = false;
    int devType = 0;
    std::wstring text; // group name or vehicle label
};

TreeSortKey MakeTreeSortKey(LPARAM data);
// The same order as CompareTreeItems.
int CompareTreeSortKeys(const TreeSortKey& a, const TreeSortKey& b);

} // namespace devtree
