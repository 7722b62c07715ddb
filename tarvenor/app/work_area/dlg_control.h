/*
 * Declares the panel that frames the navigation container, starts it and hands out the panes
 * inside it.
 */
#pragma once
// The work area's left column: a frame around the navigation container.
#include "controls/window/message_window.h"

#include <wx/panel.h>
#include <wx/weakref.h>

class CDlgPaneCam;
class CDlgPaneDev;
class CDlgPaneNav;

class CDlgControl : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit CDlgControl(wxWindow* parent);
    ~CDlgControl() override;
    bool Destroy() override;

    void Start();
    CDlgPaneNav* GetPaneNav() const { return m_pPaneNav.get(); }
    CDlgPaneDev* GetPaneDev() const;
    CDlgPaneCam* GetPaneCam() const;

private:
    void OnPaint(wxPaintEvent& event);

    // Weak, because the container is a wx child that can be destroyed first; the reference then
    // reads as null.
    wxWeakRef<CDlgPaneNav> m_pPaneNav;
};
