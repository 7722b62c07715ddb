// The marker and region tabs' keys, menus and deletion steps.
#include "tarvenor/fleet/mapobj/marker_list_rules.h"

#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/defs.h>

#include <algorithm>

namespace marker_list {

// Decision functions for the marker and region tabs: each takes plain facts and returns a value,
// such as a menu, an id or a list of map steps, for the caller to act on. No state is kept between
// calls. MarkerIdToDelete is the one that may put a question to the user. For a deletion it gives
// the id first, IsPendingDeleteReply later matches the reply to its request, and PlanDeleteReply
// turns the result into steps.
KeyAction MarkerListKey(int keyCode, bool reloadRunning)
{
    switch (keyCode) {
    case WXK_DELETE: return {CMD_DELETE_MARKER, false};
    case WXK_F5: return {reloadRunning ? 0 : CMD_RELOAD_MARKERS, false};
    case WXK_SPACE: return {0, true};
    default: return {};
    }
}

std::vector<MenuEntry> MarkerMenuEntries(bool rowUnderCursor, bool generation7, int rowKind, int listCount)
{
    std::vector<MenuEntry> entries;
    if (rowUnderCursor) {
        entries.push_back({MenuEntry::kCommand, CMD_DELETE_MARKER, kTextDelete});
        if (generation7)
            entries.push_back({MenuEntry::kCommand, CMD_EDIT_MARKER, kTextEdit});
        // Only areas hold vehicles.
        if (rowKind == MAP_MARKER_RECTANGLE || rowKind == MAP_MARKER_POLYGON || rowKind == MAP_MARKER_CIRCLE) {
            entries.push_back({MenuEntry::kSeparator});
            entries.push_back({MenuEntry::kCommand, CMD_VEHICLES_IN_MARKER, kTextVehiclesInArea});
        }
    }
    // Export depends on the list, not on the row, so a click on empty space below the rows still
    // offers it.
    if (listCount > 0)
        entries.push_back({MenuEntry::kExport});
    entries.push_back({MenuEntry::kCommand, CMD_RELOAD_MARKERS, kTextReload});
    return entries;
}

std::vector<MenuEntry> RegionMenuEntries(bool rowUnderCursor, int selectedCount)
{
    std::vector<MenuEntry> entries{{MenuEntry::kCommand, CMD_PICK_REGIONS, kTextPickRegions}};
    if (rowUnderCursor) {
        entries.push_back({MenuEntry::kSeparator});
        entries.push_back({MenuEntry::kCommand, CMD_VEHICLES_IN_REGION, kTextVehiclesInArea});
    }
    if (selectedCount > 0)
        entries.push_back({MenuEntry::kExport});
    return entries;
}

int MarkerIdToDelete(const CMapMarkerListData& data, int selectedRow, bool shiftDown, int selectedCount)
{
    // Refusal returns before the row is looked up, so -1 here says nothing about whether the row
    // exists.
    if (!ConfirmDeleteSelected(WXK_DELETE, shiftDown, selectedCount))
        return -1;
    return data.GetIdAt(selectedRow);
}

DeleteReplyPlan PlanDeleteReply(bool requestPending, int result, int kind)
{
    // A late reply gets the empty plan even when its result is an error, so no message appears for
    // it.
    if (!requestPending)
        return {};
    if (result != 0)
        return {true, false, false};
    // Points and lines are excluded by name here, so a kind that is neither counts as an area.
    // MarkerMenuEntries works the other way round and lists the three area kinds.
    return {false, true, kind != MAP_MARKER_POINT && kind != MAP_MARKER_LINE};
}

bool IsPendingDeleteReply(const std::vector<void*>& pendingRequests, const void* replyCommand)
{
    // The null test keeps a null entry in the list from matching a null reply. Only addresses are
    // compared; the command is not dereferenced.
    return replyCommand != nullptr &&
           std::find(pendingRequests.begin(), pendingRequests.end(), replyCommand) != pendingRequests.end();
}

TabPlan PlanMapObjectTabs(const TabInputs& in)
{
    TabPlan plan;
    plan.marker = in.markersEnabled && in.privilege611 && in.showRealMap && !in.edition17 && !in.edition3;
    // Building on plan.marker means the region tab cannot appear without the marker tab.
    plan.region = plan.marker && in.regionsLoaded && in.generation7;
    return plan;
}

namespace {
// Sub-commands of the map pane's command message.
constexpr int kMapDeselectVehicle = 7;
constexpr int kMapLocateMarker = 12;
constexpr int kMapDrawMarker = 13;
constexpr int kMapDeleteMarker = 14;
constexpr int kMapShowRegion = 16;
constexpr int kMapHideRegion = 17;
} // namespace

std::vector<MapStep> PlanMarkerToggle(bool drawn, bool inModel, bool click, bool trackMap)
{
    std::vector<MapStep> steps;
    if (click)
        steps.push_back({kRealtimeMap, kMapDeselectVehicle});
    // Being drawn wins over being in the model, so a marker the model has lost can still be taken
    // off the map. With neither, the command is 0 and no map is told to draw or delete.
    const int command = drawn ? kMapDeleteMarker : inModel ? kMapDrawMarker : 0;
    if (command != 0) {
        steps.push_back({kRealtimeMap, command});
        if (trackMap)
            steps.push_back({kTrackMap, command});
    }
    // Locating comes last so that the marker is already drawn. A click on an undrawn marker in the
    // model, with a track map, gives 7, 13 and 12 for the real-time map, with 13 for the track map
    // just before the 12.
    if (click)
        steps.push_back({kRealtimeMap, kMapLocateMarker});
    return steps;
}

std::vector<MapStep> PlanRegionToggle(bool shown, bool trackMap)
{
    const int command = shown ? kMapHideRegion : kMapShowRegion;
    std::vector<MapStep> steps{{kRealtimeMap, command}};
    if (trackMap)
        steps.push_back({kTrackMap, command});
    return steps;
}

} // namespace marker_list
