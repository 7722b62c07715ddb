#pragma once
// The bar along the bottom of the main window: three toggles whose meaning
// follows the layout (camera pane, event pane, video/map split; on the track
// page its validity, information and lost-and-found panels), and the slot of
// the real-time bottom bar between them.
#include "controls/dialogs/dlg_child_base.h"
#include "controls/dialogs/tip_smart.h"
#include "tarvenor/shell/work_area/bottom_bar_rules.h"

#include <functional>
#include <map>
#include <vector>

class CCxButton;

class CDlgBottom : public CDlgChildBase {
public:
    enum { kTemplateId = 288 };

    // What the bar asks of the windows around it; a missing one is skipped.
    struct Host {
        std::function<void()> toggleCamPane;      // the navigation container
        std::function<void()> toggleEventPanel;   // the main window (it calls UpdateEventPaneButton)
        std::function<void()> relayoutWorkArea;
        std::function<void()> relayoutTrackPage;
        std::function<bool()> canDragWindow;      // the top bar's answer
    };

    CDlgBottom(wxWindow* parent, Host host);
    ~CDlgBottom() override;

    void UpdateButtons();
    void UpdateCamPaneButton();
    void UpdateEventPaneButton();
    void UpdateLayoutButtons();
    // After login and after the customisation tool.
    void RefreshAfterLogin();

    // The real-time bottom bar of the video pages, which the main window makes
    // (this bar places and shows it, and destroys it with itself), with its
    // statistics operation (value, vehicles, title).
    using RealBottomStatistics = std::function<void(int value, const std::vector<long>& vehicles, const wxString& title)>;
    void SetRealBottom(wxWindow* bar, RealBottomStatistics statistics = {});
    // The device pane's cost statistics request; nothing without the bar.
    void ForwardToRealBottom(int value, const std::vector<long>& vehicles, const wxString& title);
    wxWindow* GetRealBottom() const { return m_pRealBottom; }

    CCxButton* GetButton(int id) const;
    // The tooltip text of a button as last set.
    wxString GetTipText(int id) const;

private:
    void Apply(CCxButton* button, const bottom_bar_rules::ButtonLook& look);
    void OnCommand(wxCommandEvent& event);
    void OnSizeBar(wxSizeEvent& event);
    void OnPaintBar(wxPaintEvent& event);
    void OnLeftDownBar(wxMouseEvent& event);
    void PlaceControls();

    Host m_host;
    CCxButton* m_btnCamPane = nullptr;
    CCxButton* m_btnEventPane = nullptr;
    CCxButton* m_btnSplit = nullptr;
    CCxButton* m_btnSpare = nullptr;
    wxWindow* m_pRealBottom = nullptr;
    RealBottomStatistics m_realBottomStatistics;
    CTipSmart m_tips;
    std::map<int, wxString> m_tipTexts;
};
