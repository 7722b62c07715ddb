// The connections of the fleet view: its windows for the floors above, the
// device pane, the map objects and the area searches.
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/fleet/panes/fleet_windows.h"

#include <wx/weakref.h>

#include <memory>

namespace wiring {

namespace {

class CMainFleetWindows : public IFleetWindows {
public:
    explicit CMainFleetWindows(CMelbrantDlg& main) : m_main(&main), m_owner(&main) {}
    bool IsOf(const CMelbrantDlg& main) const { return m_owner == &main; }

    CDlgPaneEvent* EventPane() override { return m_main ? m_main->GetPaneEvent() : nullptr; }
    CDlgPaneDev* DevicePane() override { return m_main ? m_main->GetPaneDev() : nullptr; }
    CDlgPaneMapManager* MapContainer() override { return m_main ? m_main->GetMapContainer() : nullptr; }
    mapcontainer::IHostedMapPane* MapPane() override { return m_main ? m_main->GetPaneMap() : nullptr; }

private:
    wxWeakRef<CMelbrantDlg> m_main;
    const CMelbrantDlg* m_owner;
};

std::unique_ptr<CMainFleetWindows> g_fleetWindows;

} // namespace

void ConnectFleet(CMelbrantDlg& main)
{
    g_fleetWindows = std::make_unique<CMainFleetWindows>(main);
    SetFleetWindows(g_fleetWindows.get());
}

void DisconnectFleet(CMelbrantDlg& main)
{
    // Only the main window that connected takes its windows away.
    if (!g_fleetWindows || !g_fleetWindows->IsOf(main))
        return;
    if (GetFleetWindows() == g_fleetWindows.get())
        SetFleetWindows(nullptr);
    g_fleetWindows.reset();
}

} // namespace wiring
