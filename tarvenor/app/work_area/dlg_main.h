#pragma once
// The work area: the left column, the preview pane, the map container, the
// event pane and the settings page, placed by the layout type; full screen,
// the second monitor, the event pane's drag and the partner players.
#include "controls/window/message_window.h"
#include "tarvenor/app/work_area/partner_players.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <memory>

class CDlgControl;
class CDlgPaneCam;
class CDlgPaneDev;
class CDlgPaneEvent;
class CDlgPaneMapManager;
class CDlgPaneNav;
class CDlgPanePreview;
class CDlgSystemSetup;
class wxFrame;
namespace mapcontainer {
class IHostedMapPane;
}
namespace work_area_layout {
struct Inputs;
}

class CDlgMain : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit CDlgMain(wxWindow* parent);
    ~CDlgMain() override;
    bool Destroy() override;

    // After login: left column, preview, map container, event pane.
    void Start();
    void RecalcLayout();
    // The event pane changed its own size (its upper edge was dragged).
    void LayoutEventPane();
    void HideVideoAndMap();
    void ReadEventPaneSize();
    int GetEventPercent() const { return m_nEventPercent; }

    void ShowQuilletPlayer(long vehicle, int channel) { m_players.ShowQuillet(vehicle, channel); }
    void ShowVarnokPlayer(long vehicle, int channel) { m_players.ShowVarnok(vehicle, channel); }
    void ShowBrenmarPlayer(long vehicle, int channel) { m_players.ShowBrenmar(vehicle, channel); }
    wxWindow* GetPartnerPlayer(partner_players::Kind kind) const { return m_players.Get(kind); }
    const partner_players::CPartnerPlayers& GetPartnerPlayers() const { return m_players; }

    CDlgPaneEvent* GetPaneEvent() const { return m_pPaneEvent.get(); }
    CDlgPaneMapManager* GetMapContainer() const { return m_pMapContainer.get(); }
    CDlgControl* GetControl() const { return m_pControl.get(); }
    CDlgPaneNav* GetPaneNav() const;
    CDlgPaneDev* GetPaneDev() const;
    CDlgPaneCam* GetPaneCam() const;
    // The preview pane (created with the work area, before login).
    CDlgPanePreview* GetPanePreview() const;
    CDlgSystemSetup* GetSystemSetup() const;
    mapcontainer::IHostedMapPane* GetPaneMap() const;

    // Null-safe forms for callers holding a work area that may be missing.
    static mapcontainer::IHostedMapPane* GetPaneMap(const CDlgMain* area) { return area ? area->GetPaneMap() : nullptr; }
    static CDlgPanePreview* GetPanePreview(const CDlgMain* area) { return area ? area->GetPanePreview() : nullptr; }

private:
    work_area_layout::Inputs ReadInputs() const;
    void OnLoginDone();
    void OnEventPanePlaced();
    void OnPaint(wxPaintEvent& event);
    void Teardown();
    // A pane as a child of the work area again, or on the second monitor.
    void MakeChild(wxWindow* pane);
    void MoveToSecondMonitor(wxWindow* pane, const wxRect& rect);
    wxRect PlayerRect() const;

    wxWeakRef<CDlgPaneEvent> m_pPaneEvent;
    wxWeakRef<CDlgPaneMapManager> m_pMapContainer;
    wxWeakRef<CDlgControl> m_pControl;
    // The preview pane: empty until its area lands.
    wxWeakRef<wxWindow> m_pPanePreview;
    wxWeakRef<CDlgSystemSetup> m_pSystemSetup;
    partner_players::CPartnerPlayers m_players;
    // The frames that hold a pane on the second monitor, by pane.
    wxWeakRef<wxFrame> m_mapFrame;
    wxWeakRef<wxFrame> m_previewFrame;
    int m_nEventPercent = 25;
    int m_bInLayout = 0;
    bool m_tornDown = false;
};
