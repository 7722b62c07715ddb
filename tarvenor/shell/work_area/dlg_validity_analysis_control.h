#pragma once
// The small pane the track page shows while the validity analysis is
// hidden: a button that opens the analysis and the validity time in minutes.
#include "controls/window/message_window.h"

#include <cstdint>
#include <functional>

#include <wx/panel.h>

class CCxTextButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CDlgValidityAnalysisControl : public wnd::CMessageWindowT<wxPanel> {
public:
    enum {
        kTemplateId = 490,
        IDC_SHOW_ANALYSIS = 1809,
        IDC_APPLY = 1127,
        IDC_LABEL_TIME = 1030,
        IDC_VALID_TIME = 1120,
        IDC_LABEL_UNIT = 1773,
        IDC_GROUP = 1802,
        IDC_TIP = 1110,
    };

    struct Host {
        std::function<void()> relayoutTrackPage;
        std::function<void()> updateCamPaneButton;   // the bottom bar
        // The analysis takes the validity time in seconds; the track page
        // tells its first pane and switches its display (when it exists).
        std::function<void(int32_t seconds)> applyValidSeconds;
    };

    CDlgValidityAnalysisControl(wxWindow* parent, Host host);

    // Shown only with setting 168, the analysis hidden and a server level of 6 or more.
    void ShowIfEnabled();
    void EnableControls(bool enable);

    wxTextCtrl* GetTimeBox() const { return m_box; }
    CCxTextButton* GetApplyButton() const { return m_btnApply; }
    CCxTextButton* GetShowButton() const { return m_btnShowAnalysis; }

private:
    void OnShowAnalysis(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnSizePane(wxSizeEvent& event);
    void OnPaintPane(wxPaintEvent& event);
    void PlaceControls();

    Host m_host;
    CCxTextButton* m_btnShowAnalysis = nullptr;
    CCxTextButton* m_btnApply = nullptr;
    wxTextCtrl* m_box = nullptr;
    wxStaticText* m_label = nullptr;
    wxStaticText* m_unit = nullptr;
    wxStaticBox* m_group = nullptr;
    wxStaticText* m_tip = nullptr;
};
