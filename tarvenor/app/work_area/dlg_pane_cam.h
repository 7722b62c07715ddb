#pragma once
// The camera pane: a row of tabs over one tool page at a time (device
// status, PTZ, colour, voice, call status, the edition's own PTZ). Only the
// tabs the operator's rights and the edition allow are shown, and only for
// pages that exist; selecting a tab expands a collapsed pane.
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"
#include "tarvenor/app/work_area/camera_tabs_rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/panel.h>

class CCxTextButton;
class CDlgPaneColor;

class CDlgPaneCam : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 200 };

    struct Host {
        std::function<bool()> isPaneExpanded;     // default: the camera pane setting
        std::function<void()> toggleCamPane;       // the navigation container
        std::function<void()> updateCamPaneButton; // the bottom bar
    };

    CDlgPaneCam(wxWindow* parent, Host host);
    ~CDlgPaneCam() override;

    // A page of later work (status, PTZ, voice, call status); the pane
    // owns it from now on. The colour page is the pane's own.
    void SetPage(camera_tabs_rules::Tab tab, wxWindow* page);
    wxWindow* GetPage(camera_tabs_rules::Tab tab) const { return m_pages[tab]; }
    CDlgPaneColor* GetColorPage() const { return m_pageColor; }
    CCxTextButton* GetTab(camera_tabs_rules::Tab tab) const { return m_tabs[tab]; }
    int GetSelectedTab() const { return m_selected; }

    // After login (the navigation container calls it).
    void Start();
    void SelectTab(camera_tabs_rules::Tab tab);
    // The voice tab, and a call on its page (the main window's voice call uses mode 2).
    void StartVoipCall(int32_t device, int mode, int channel);
    // The voice tab, and its page's stop button.
    void HangUpVoipCall();
    // The voice page's call, without changing the tab: 1 when none runs or
    // the operator agreed to end it; a cell's monitoring; the end of a call.
    int ConfirmEndVoipCall();
    void MonitorFromCell(int32_t device, int mode, int channel);
    void EndVoipCall();
    bool IsVoipInCall() const;
    // Handed to the PTZ page; the third value is not used.
    void SetPtzStatus(int32_t first, int32_t second, int32_t unused);
    // The status page shows the vehicle when the kind is 3.
    void ShowDeviceStatus(long id, int kind);
    // Shows the taken tabs and hides the others with their pages; the count.
    int CollectVisibleTabs();
    void RecalcLayout();

private:
    camera_tabs_rules::Rights ReadRights() const;
    template <class Page>
    Page* PageAs(camera_tabs_rules::Tab tab) const
    {
        return dynamic_cast<Page*>(m_pages[tab]);
    }
    bool IsExpanded() const;
    void ShowTab(camera_tabs_rules::Tab tab);
    void OnTabCommand(wxCommandEvent& event);
    void OnSizePane(wxSizeEvent& event);
    void OnPaintPane(wxPaintEvent& event);

    Host m_host;
    std::array<CCxTextButton*, camera_tabs_rules::kTabCount> m_tabs{};
    std::array<wxWindow*, camera_tabs_rules::kTabCount> m_pages{};
    CDlgPaneColor* m_pageColor = nullptr;
    std::unique_ptr<CImgBase> m_pBackImage;
    std::unique_ptr<CImgBase> m_pCenterImage;
    camera_tabs_rules::Collected m_collected;
    int m_selected = -1;
};
