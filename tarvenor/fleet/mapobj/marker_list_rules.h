#pragma once
// What the marker and region tabs decide without a window: the keys of the
// marker list, the entries of both context menus, the id a deletion sends
// and what a deletion reply does.
#include <cstdint>
#include <vector>

class CMapMarkerListData;

namespace marker_list {

// Commands of the event pane for the map-object tabs.
enum Command : int {
    CMD_DELETE_MARKER = 32957,
    CMD_EDIT_MARKER = 32955,
    CMD_VEHICLES_IN_MARKER = 33331,
    CMD_VEHICLES_IN_REGION = 33333,
    CMD_RELOAD_MARKERS = 33358,
    CMD_PICK_REGIONS = 33300,
};

enum TextId : int32_t {
    kTextDelete = 69107,
    kTextEdit = 69105,
    kTextVehiclesInArea = 69112,
    kTextReload = 69128,
    kTextPickRegions = 69119,
    kTextDeleted = 10031,
};

// A key of the marker list: the command it posts (0 for none), or a toggle
// of every selected row.
struct KeyAction {
    int command = 0;
    bool toggleSelected = false;
    bool operator==(const KeyAction&) const = default;
};
// Delete posts the deletion, F5 the reload unless one runs, Space toggles.
KeyAction MarkerListKey(int keyCode, bool reloadRunning);

// One context-menu entry: a command with its text, a separator, or the
// list's export item.
struct MenuEntry {
    enum Kind { kCommand, kSeparator, kExport } kind = kCommand;
    int command = 0;
    int32_t textId = 0;
    bool operator==(const MenuEntry&) const = default;
};
// The marker list's menu. rowKind is the kind of the marker under the
// cursor (ignored without a row); listCount the rows listed.
std::vector<MenuEntry> MarkerMenuEntries(bool rowUnderCursor, bool generation7, int rowKind, int listCount);
// The region list's menu.
std::vector<MenuEntry> RegionMenuEntries(bool rowUnderCursor, int selectedCount);

// The marker id a deletion sends: asks as the shared delete confirmation
// does (Shift held: no question); -1 when refused or the row lists nothing.
int MarkerIdToDelete(const CMapMarkerListData& data, int selectedRow, bool shiftDown, int selectedCount);

// What a deletion reply does.
struct DeleteReplyPlan {
    bool showError = false;       // the result code's text
    bool removeMarker = false;    // off both maps and the model, list refilled, text 10031
    bool removeUploadRow = false; // also out of the area upload window
    bool operator==(const DeleteReplyPlan&) const = default;
};
// requestPending: the pane still waits for this reply (a late reply is
// only released). kind: the marker's kind in the model, 0 when unknown.
DeleteReplyPlan PlanDeleteReply(bool requestPending, int result, int kind);
// Whether a reply belongs to a deletion the pane still waits for (several
// may wait: each keeps its own request); the reply of a released request
// is late.
bool IsPendingDeleteReply(const std::vector<void*>& pendingRequests, const void* replyCommand);

// Which map-object tabs the event pane carries.
struct TabInputs {
    bool markersEnabled = false; // the server enables map markers
    bool privilege611 = false;
    bool showRealMap = false;
    bool edition17 = false;
    bool edition3 = false;
    bool regionsLoaded = false;
    bool generation7 = false;
};
struct TabPlan {
    bool marker = false;
    bool region = false;
    bool operator==(const TabPlan&) const = default;
};
TabPlan PlanMapObjectTabs(const TabInputs& inputs);

// The maps a toggle speaks to.
enum MapTarget : int { kRealtimeMap = 0, kTrackMap = 1 };
struct MapStep {
    int map = kRealtimeMap;
    int command = 0; // a sub-command of the map pane's UM_MAP_COMMAND
    bool operator==(const MapStep&) const = default;
};
// Showing or hiding a marker row. drawn: the real-time map draws it;
// inModel: the model still has it (nothing is drawn otherwise); click: a
// mouse click in the check column (the space bar neither deselects the
// vehicle nor locates).
std::vector<MapStep> PlanMarkerToggle(bool drawn, bool inModel, bool click, bool trackMap);
// Showing or hiding a region row (after asking the real-time map with 18).
std::vector<MapStep> PlanRegionToggle(bool shown, bool trackMap);

} // namespace marker_list
