// The map pane's outside actions and their defaults.
#include "tarvenor/fleet/map_pane/map_pane_actions.h"

#include "components/libmapview/mapview_map.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/msg_helpers.h"

namespace map_pane_actions_slot {

// Holds the process-wide choice between installed actions and the built-in defaults, and carries
// out the few defaults that do real work. Callers go through GetMapPaneActions, which falls back
// to the default object while nothing is installed.
IMapPaneActions g_defaultActions;
IMapPaneActions* g_actions = nullptr;

} // namespace map_pane_actions_slot

using namespace map_pane_actions_slot;

// The component is asked only for map type 1; an answer of 1 from it counts as missing.
bool IMapPaneActions::IsMapEngineMissing(int mapType) { return mapType == 1 && MAP_IsInstallMapInfo() == 1; }

// The leading :: reaches the free function; without it the method would call itself endlessly.
void IMapPaneActions::OpenWebClient() { ::OpenWebClient(); }

void IMapPaneActions::RequestRestart()
{
    if (IAppServices* app = GetAppServices())
        app->RequestRestart();
}

IMapPaneActions& GetMapPaneActions() { return g_actions ? *g_actions : g_defaultActions; }

// The pointer is not owned, so install null before the object is destroyed.
void SetMapPaneActions(IMapPaneActions* actions) { g_actions = actions; }
