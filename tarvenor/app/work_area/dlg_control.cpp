// The left column around the navigation container.
#include "tarvenor/app/work_area/dlg_control.h"

#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/work_area/child_dialog_keys.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>

#include <algorithm>

// Paints the column's background and keeps the navigation container one pixel inside it as the
// panel is resized. The container is created in the constructor, but its own Start waits for Start
// here. The pane getters go through the container and return null once the weak reference to it
// has cleared. Destroy takes the container down before the panel itself.
CDlgControl::CDlgControl(wxWindow* parent)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxSize(245, 600), wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgControl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The container inside a 1-pixel frame.
        if (m_pPaneNav) {
            const wxSize size = GetClientSize();
            // A client of 245 by 600 gives the container 243 by 598 at (1, 1). Without the clamp,
            // a client one pixel wide would pass -1, which wxWidgets reads as a default size.
            m_pPaneNav->SetSize(1, 1, std::max(0, size.x - 2), std::max(0, size.y - 2));
        }
        event.Skip();
    });
    PassEscapeAndEnter(this);
    auto* nav = new CDlgPaneNav(this);
    m_pPaneNav = nav;
    nav->Show();
}

CDlgControl::~CDlgControl() = default;

bool CDlgControl::Destroy()
{
    if (m_pPaneNav)
        m_pPaneNav->Destroy();
    return CMessageWindowT<wxPanel>::Destroy();
}

void CDlgControl::Start()
{
    if (m_pPaneNav)
        m_pPaneNav->Start();
}

CDlgPaneDev* CDlgControl::GetPaneDev() const { return m_pPaneNav ? m_pPaneNav->GetPaneDev() : nullptr; }

CDlgPaneCam* CDlgControl::GetPaneCam() const { return m_pPaneNav ? m_pPaneNav->GetPaneCam() : nullptr; }

void CDlgControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxColour fill(211, 217, 224);
    if (work_area_state::Edition(18))
        fill = CStaticObject<CVersionsMgr>::GetInstance()->GetSubVersionValue() == 0 ? wxColour(78, 78, 78)
                                                                                     : wxColour(65, 126, 183);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
}
