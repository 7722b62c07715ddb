#pragma once
// A page used inside another window (bars, settings pages): paints white,
// its static texts sit on the white, and pressing on a free spot drags the
// whole top-level window that holds the page. A page is a message window,
// so the controls on it (skinned PTZ and menu buttons, drop targets) reach
// it with their numbered messages.
#include <wx/panel.h>

#include "controls/dialogs/window_drag.h"
#include "controls/window/message_window.h"

class CDlgChildBase : public wnd::CMessageWindowT<wxPanel> {
public:
    CDlgChildBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxBORDER_NONE);

    bool IsDragging() const { return m_drag.IsDragging(); }

protected:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    CWindowDrag m_drag;
};
