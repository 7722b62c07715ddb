#pragma once
// What the settings pages and the customisation tool do outside their own
// windows: on the main window above a page (its panes and bars) and on the
// map-object list. The root installs it; without it (a page made on its
// own) they change only the settings and the windows they hold, as with no
// main window. Main thread only.
#include "platform/win_types.h"
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"
#include "tarvenor/shell/settings/custom/custom_style_color_rules.h"

#include <memory>

class wxWindow;

namespace settings_main {

// The top bar's windows that the parameters page's buttons open.
enum class TopBarWindow { ChangePassword, DeviceConfig, About };

class ISettingsMainWindow {
public:
    virtual ~ISettingsMainWindow() = default;

    // Where changed settings take effect: the windows of the main window
    // above page; null when page is in none.
    virtual std::unique_ptr<changed_setting::ITarget> SettingTargetFor(wxWindow* page) = 0;
    // Where a changed colour repaints, likewise.
    virtual std::unique_ptr<custom_style_color::IRefreshTarget> ColorRefreshFor(wxWindow* page) = 0;
    // The top bar above page opens one of its windows.
    virtual void OpenTopBarWindow(wxWindow* page, TopBarWindow window) = 0;
    // The map-object kinds the marker list leaves out (bit 1 << kind), and
    // a new mask, after which the event pane above page lists them again.
    virtual int HiddenMapKinds() = 0;
    virtual void SetHiddenMapKinds(wxWindow* page, int mask) = 0;
    // The edition page's test buttons, on the main window above page.
    virtual void ClearDeviceTree(wxWindow* page) = 0;
    virtual void ReloadDeviceTree(wxWindow* page) = 0;
    virtual void RestartLayout(wxWindow* page) = 0;
    // False when page is in no main window.
    virtual bool ShowCapturePlan(wxWindow* page) = 0;
};

// Null while the root has installed none.
ISettingsMainWindow* GetSettingsMainWindow();
void SetSettingsMainWindow(ISettingsMainWindow* host);

} // namespace settings_main
