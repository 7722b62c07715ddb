#pragma once
// The map settings page: map type, reverse-geocoding service with its UID,
// speed unit and map switches. Its decisions are in dlg_sys_map_rules.h.
#include "tarvenor/shell/settings/dlg_sys_map_rules.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/shell/settings/settings_page_support.h"

#include "controls/layout/dlg_row_layout.h"

#include <functional>

class CComboBox;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class CDlgSysMap : public CSettingsPage {
public:
    explicit CDlgSysMap(wxWindow* parent);
    ~CDlgSysMap() override;

    wxButton* GetSaveButton() override { return m_save; }
    // The restart request of a save (default: the main window's).
    void SetRestartRequest(settings_page::RestartRequest request) { m_restart = std::move(request); }
    // What a changed geocoder restarts (default: the reverse-geocoding
    // manager, freed and initialised again).
    void SetGeocoderRestart(std::function<void()> restart) { m_restartGeocoder = std::move(restart); }

    // Save (1051); also what a click on the button does.
    void Save();

    CComboBox* GetCombo(int id) const;
    wxTextCtrl* GetEdit(int id) const;
    wxCheckBox* GetCheck(int id) const;
    bool IsUidShown() const;

private:
    void CreateControls();
    void ShowValues(const sys_map_rules::Opening& opening);
    sys_map_rules::Shown TakeShown() const;
    void ShowUidRow();
    void OnSaveClicked(wxCommandEvent& event);
    void OnMapTypeChanged(wxCommandEvent& event);
    void OnGeocoderChanged(wxCommandEvent& event);

    sys_map_rules::Context m_context;
    sys_map_rules::ListItems m_mapTypes;
    int m_openingMapType = 0;
    CDlgRowLayout m_rows;
    wxButton* m_save = nullptr;
    settings_page::RestartRequest m_restart = settings_page::AskMainWindowRestart;
    std::function<void()> m_restartGeocoder;
};
