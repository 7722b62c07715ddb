#pragma once
// The fleet view's hosts that the composition root hands to a window where
// it makes it, each bound to the main window that contains the window it is
// given (found when asked, as the window's top-level parent).
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"

#include <functional>
#include <memory>
#include <optional>

class CMelbrantDlg;
class wxWindow;
namespace tree_menus {
struct ProgramHooks;
}
namespace devpane {
class IDevicePaneHost;
}

namespace wiring {

// The device pane's host: the device windows, the recorder and the main window.
std::unique_ptr<devpane::IDevicePaneHost> MakeDevicePaneHost(wxWindow& within);
// The device status page's address lookups: the event pane of the main
// window that holds `within` resolves the vehicle's address.
std::function<void(int vehicleId)> AddressRequestWithin(wxWindow& within);
// The in-area vehicle search window's host: the camera pane of the work area.
CDlgDevSearchFence::Host MakeFenceSearchHost(wxWindow& within);
// What the tree and map menus ask of the video side (the preview's channels
// and pictures, the recorder, talkback, monitoring, map tracking) in the
// main window given; ConnectFleet installs them.
tree_menus::ProgramHooks TreeMenuHooks(CMelbrantDlg& main);
// The marker editor's point editor, which ConnectFleet installs.
std::optional<MarkerPoints> EditMarkerPoints(wxWindow& parent, const MarkerPoints& points, int32_t kind);

} // namespace wiring
