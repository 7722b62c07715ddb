#pragma once
// The navigation container of the left column: the device pane above the
// camera pane, which is expanded or collapsed to its header strip.
#include "controls/window/message_window.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>

class CDlgPaneCam;
class CDlgPaneDev;
class CImgBase;

class CDlgPaneNav : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit CDlgPaneNav(wxWindow* parent);
    ~CDlgPaneNav() override;
    bool Destroy() override;

    // After login: the device pane, then the camera pane.
    void Start();
    void RecalcLayout();
    // Flips setting 115 and lays out again.
    void ToggleCamPane();
    // The device pane to the bottom, the camera pane hidden (edition 18's settings page).
    void ExpandDevPane();
    void RestoreCamPane();
    void SetPtzStatus(int32_t first, int32_t second, int32_t unused);
    // The selection target of the device pane: kind 3 a vehicle.
    void SetCamPaneChannel(long id, int kind);

    CDlgPaneDev* GetPaneDev() const { return m_pPaneDev.get(); }
    CDlgPaneCam* GetPaneCam() const { return m_pPaneCam.get(); }

private:
    void OnPaint(wxPaintEvent& event);
    void DestroyPanes();

    wxWeakRef<CDlgPaneDev> m_pPaneDev;
    wxWeakRef<CDlgPaneCam> m_pPaneCam;
    std::unique_ptr<CImgBase> m_pTopImage; // edition 12 only
    bool m_devExpanded = false;            // ExpandDevPane until RestoreCamPane
};
