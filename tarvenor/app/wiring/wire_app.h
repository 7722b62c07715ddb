#pragma once
// The application's services to the windows below it (shell/services/app_services.h),
// and the main window's own links: the device pane behind the fleet view's
// slot, and the bottom bar's toggles for the panes that change them.
#include <functional>
#include <memory>

class CTarvenorApp;
class IAppServices;
class wxWindow;

std::unique_ptr<IAppServices> MakeAppServices(CTarvenorApp& app);

namespace wiring {

// Refreshes the bottom bar's camera-pane toggle of the main window that
// holds `within` then; nothing when it is in none.
std::function<void()> BottomCamPaneButtonWithin(wxWindow& within);

} // namespace wiring
