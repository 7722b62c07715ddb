// The map pane's outside actions and their defaults.
#include "tarvenor/fleet/map_pane/map_pane_actions.h"

#include "components/libmapview/mapview_map.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/app/tarvenor_app.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"

namespace map_pane_actions_slot {

IMapPaneActions g_defaultActions;
IMapPaneActions* g_actions = nullptr;

} // namespace map_pane_actions_slot

using namespace map_pane_actions_slot;

bool IMapPaneActions::IsMapEngineMissing(int mapType) { return mapType == 1 && MAP_IsInstallMapInfo() == 1; }

void IMapPaneActions::OpenWebClient() { ::OpenWebClient(); }

void IMapPaneActions::RequestRestart()
{
    CTarvenorApp* app = GetTarvenorApp();
    if (!app)
        return;
    app->SetRestart(true);
    if (CMelbrantDlg* main = app->GetMainWindow())
        wnd::Post(main->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, 0, 0);
}

IMapPaneActions& GetMapPaneActions() { return g_actions ? *g_actions : g_defaultActions; }

void SetMapPaneActions(IMapPaneActions* actions) { g_actions = actions; }
