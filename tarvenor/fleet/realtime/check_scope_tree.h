#pragma once
// The tick-state recompute of a device tree after the real-time list's
// last portion: the smallest branch the check scope names, then the heads
// of the custom vehicle lists. Main thread.
#include <vector>

class CDGTreeCtrl;

namespace realtime {

// Scope 1 or 4 from the tree's last top-level item, 2 from the group's
// item, 3 from the parent of the vehicle's item; other scopes do nothing.
// False when the branch has no item in this tree.
bool RecalcTreeChecks(CDGTreeCtrl& tree, int scope, int id);

// The list index's members as the worker's custom-group source.
std::vector<int> TreeIndexMembers(int listId);

} // namespace realtime
