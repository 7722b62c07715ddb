#pragma once
// The video settings page: default stream, decoder buffer times, polling,
// the close times of video, talkback and monitoring, the preview's picture
// count and display switches. Its decisions are in dlg_sys_video_rules.h.
#include "tarvenor/shell/settings/dlg_sys_video_rules.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/shell/settings/settings_page_support.h"

#include "controls/layout/dlg_row_layout.h"

class CComboBox;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class CDlgSysVideo : public CSettingsPage {
public:
    explicit CDlgSysVideo(wxWindow* parent);
    ~CDlgSysVideo() override;

    wxButton* GetSaveButton() override { return m_save; }
    // The restart request of a save (default: the main window's).
    void SetRestartRequest(settings_page::RestartRequest request) { m_restart = std::move(request); }

    // Save (1051); also what a click on the button does.
    void Save();

    CComboBox* GetCombo(int id) const;
    wxTextCtrl* GetEdit(int id) const;
    wxCheckBox* GetCheck(int id) const;
    const CDlgRowLayout& GetRows() const { return m_rows; }

private:
    void CreateControls();
    void LayOutRows();
    void ShowValues(const sys_video_rules::Opening& opening);
    sys_video_rules::Shown TakeShown() const;
    void ShowCloseTimes();
    void OnSaveClicked(wxCommandEvent& event);
    void OnViewCountChanged(wxCommandEvent& event);

    sys_video_rules::Context m_context;
    sys_video_rules::ListItems m_closeTimes;
    int m_viewCount = 4; // the pending picture count: data of the selected entry
    CDlgRowLayout m_rows;
    wxButton* m_save = nullptr;
    settings_page::RestartRequest m_restart = settings_page::AskMainWindowRestart;
};
