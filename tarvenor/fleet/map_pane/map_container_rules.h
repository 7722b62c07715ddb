#pragma once
// What the map container decides, apart from its windows: which child fills
// it for the layout switches, the target position of a text command from an
// alarm marker's position texts, and the target list of that command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mapcontainer {

enum ShownChild : int { kShownTabs = 0, kShownMap = 1, kShownPictures = 2 };

struct Arrangement {
    int shown = kShownTabs;
    // With both on: the map pane as tab 0, the grid as tab 1, tab 0 selected.
    bool mapTab = false;
    bool picturesTab = false;
};

// map / pictures: the layout switch is on and the child exists.
Arrangement ArrangeFor(bool map, bool pictures);

struct TargetPosition {
    int32_t longitude = 0; // degrees x 1000000, truncated
    int32_t latitude = 0;
};
// The two texts as floating-point degrees; none when either is no number.
std::optional<TargetPosition> PositionOfTexts(const std::wstring& longitude, const std::wstring& latitude);

#pragma pack(push, 1)
// One entry of the text command's target list.
struct SendCmdTarget {
    int32_t vehicleId = 0;
    char16_t name[32] = {}; // zero-filled, always terminated
};
#pragma pack(pop)
static_assert(sizeof(SendCmdTarget) == 68);
static_assert(offsetof(SendCmdTarget, name) == 4);

// Copies a name into the 32-character field: at most 31 characters, then
// zeros.
void PutTargetName(SendCmdTarget& target, const std::u16string& name);

// From the model's status list, in its order: every id that names a vehicle
// whose property 54 and online property (17) are both set.
std::vector<SendCmdTarget> BuildNearbyTargets();

} // namespace mapcontainer
