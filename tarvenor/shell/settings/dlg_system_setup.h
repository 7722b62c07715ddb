#pragma once
// The work area's settings page (shown inside the work area in edition 18):
// the client's settings pages and the alarm and oil pages in the tab
// container over its whole client area. It passes a vehicle picked in the
// device tree on to the pages that take one, and going away it restarts
// the program when a saved change asked for a restart.
#include "controls/window/message_window.h"
#include "tarvenor/shell/settings/settings_host_restart.h"
#include "tarvenor/shell/settings/settings_pages.h"

#include <vector>

#include <wx/panel.h>
#include <wx/weakref.h>

class CDlgSystemSetMax;

class CDlgSystemSetup : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 408 };

    explicit CDlgSystemSetup(wxWindow* parent, const SettingsPageFactory& pages = CreateSystemSetupPages,
                             settings_host::RestartHook restart = settings_host::DefaultRestart());
    ~CDlgSystemSetup() override;
    bool Destroy() override;

    // Each settings page's Save button 20 pixels from its page's right and
    // bottom edges (the work area's layout calls it).
    void PlaceSaveButtons();
    // The alarm shield page, when it exists and is shown, shown afresh.
    void RefreshShieldPage();

    CDlgSystemSetMax* GetContainer() const { return m_container; }
    // How often the oil page was selected (each selection starts its query
    // unless its tables are there or on their way).
    int GetOilQueryRequests() const { return m_oilQueryRequests; }

private:
    void Teardown();
    void OnVehiclePick(LPARAM vehicle);
    // The oil page's download, when the page exists.
    void StartOilQuery();

    CDlgSystemSetMax* m_container = nullptr; // child window
    std::vector<wxWeakRef<wxWindow>> m_pages;
    settings_host::RestartHook m_restart;
    int m_oilQueryRequests = 0;
    bool m_tornDown = false;
};
