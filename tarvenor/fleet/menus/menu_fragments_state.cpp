// The program's state for the menu fragments, and the map vehicle menu
// declared to the map component.
#include "tarvenor/fleet/menus/menu_fragments.h"

#include "components/libmapview/mapview_map.h"
#include "components/libvideodraw/videodraw.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/shell/work_area/work_area_state.h"

namespace menu_fragments {

namespace {

// Takes a snapshot of settings, editions, rights and layout switches into a Context, so that the
// entry builders work on plain data, and uses such a snapshot to declare a vehicle's entries to
// the map component. The three id lists bound the snapshot: an id that is not listed reads as
// setting 0, or as an edition or right that is not held. A fragment that tests a new id therefore
// needs it added here first.
constexpr int kSettings[] = {9, 24, 25, 36, 127, 149, 156, 208};
constexpr int kEditions[] = {3};
constexpr int kPrivileges[] = {621, 623, 624, 625, 651, 652, 653, 656};

} // namespace

Context Current()
{
    Context context;
    for (int edition : kEditions)
        if (work_area_state::Edition(edition))
            context.editions.insert(edition);
    for (int privilege : kPrivileges)
        if (work_area_state::Privilege(privilege))
            context.privileges.insert(privilege);
    CConfigPelquinINI& settings = work_area_state::Settings();
    for (int id : kSettings)
        context.settings[id] = settings.ReadIniInt(id);
    // Presets are appended in order, so position j of the vector holds index j of the setting, 0
    // to 19.
    for (int j = 0; j < kTtsPresetCount; ++j)
        context.ttsPresets.push_back(settings.ReadIniStrEx(INI_ID_TTS, j));
    context.surfaceRotates = VIDEODRAW_IsSupport() != 0;
    CLayoutMgr& layout = work_area_state::Layout();
    context.showTrack = layout.IsShowTrack() != 0;
    context.showPlayback = layout.IsShowPlayback() != 0;
    return context;
}

void BuildMapVehicleMenu(long map, long mapMenu, long vehicle)
{
    if (!vehicle)
        return;
    for (const MapMenuEntry& entry : MapVehicleEntries(tree_menus::ReadVehicle(vehicle), Current())) {
        // The entry is declared before its sub-entries, which name it by the same index.
        MAP_SetVehiMenu(map, mapMenu, entry.index, entry.caption.c_str(), entry.hasSubEntries ? 1 : 0);
        for (const auto& [subIndex, caption] : entry.subEntries)
            MAP_SetVehiPopMenuName(map, mapMenu, entry.index, subIndex, caption.c_str());
    }
}

} // namespace menu_fragments
