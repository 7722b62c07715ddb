// The fleet windows' process-wide slot.
#include "tarvenor/fleet/panes/fleet_windows.h"

namespace {

// Holds a plain pointer with no lock and no ownership: SetFleetWindows neither deletes the old
// provider nor keeps the new one alive, so a provider must stay valid until another, or null,
// replaces it.
IFleetWindows* g_windows = nullptr;

} // namespace

IFleetWindows* GetFleetWindows() { return g_windows; }

void SetFleetWindows(IFleetWindows* windows) { g_windows = windows; }

CDlgPaneEvent* CurrentEventPane() { return g_windows ? g_windows->EventPane() : nullptr; }

CDlgPaneDev* CurrentDevicePane() { return g_windows ? g_windows->DevicePane() : nullptr; }

CDlgPaneMapManager* CurrentMapContainer() { return g_windows ? g_windows->MapContainer() : nullptr; }

mapcontainer::IHostedMapPane* CurrentMapPane() { return g_windows ? g_windows->MapPane() : nullptr; }
