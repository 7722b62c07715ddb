#pragma once
// The popup system settings window: the client's settings pages in the tab
// container, used modally (top bar command 32908, the launcher's system
// button). Going away it restarts the program when a saved change asked
// for a restart (the main window's restart bits).
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/shell/settings/settings_host_restart.h"
#include "tarvenor/shell/settings/settings_pages.h"

#include <vector>

#include <wx/weakref.h>

class CDlgSystemSetMax;

class CDlgSystemSet : public CDlgPopupBase {
public:
    enum { kTemplateId = 396, kTitleTextId = 39001 };

    explicit CDlgSystemSet(wxWindow* parent, const SettingsPageFactory& pages = CreateSystemSetPages,
                           settings_host::RestartHook restart = settings_host::DefaultRestart());
    ~CDlgSystemSet() override;

    CDlgSystemSetMax* GetContainer() const { return m_container; }

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void PlaceContainer();
    void Teardown();

    CDlgSystemSetMax* m_container = nullptr; // child window
    std::vector<wxWeakRef<wxWindow>> m_pages;
    settings_host::RestartHook m_restart;
    bool m_tornDown = false;
};

// Runs the popup modally over parent; its modal result.
int RunSystemSettingsPopup(wxWindow* parent);
