#pragma once
// The device pane's cost statistics as the main window's area-window request
// "CostStatistics" {kind, id}: the target's vehicles and caption, handed to
// the real-time bottom bar's statistics window with no page chosen.
#include <functional>
#include <string>
#include <vector>

namespace dev_costs_open {

struct TargetVehicles {
    std::vector<long> vehicles; // model handles
    std::wstring caption;
};

// Kind 1 all vehicles (caption text 11003), 2 a group (its name), 3 a
// vehicle (no caption), 4 a list of the tree (its name); the vehicles of
// the model's filters 17, 273, 273.
TargetVehicles VehiclesOfTarget(int kind, int id);

// Where the statistics go: the real-time bottom bar's statistics window,
// given the page to show (-1 none), the vehicles and the caption.
using ShowStatistics =
    std::function<void(int page, const std::vector<long>& vehicles, const std::wstring& caption)>;

// True when the request was "CostStatistics" (handled or not; nothing
// without show).
bool RequestWindow(const ShowStatistics& show, const std::string& window, const std::vector<long>& values);

} // namespace dev_costs_open
