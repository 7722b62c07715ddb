// The navigation container: device pane above camera pane.
#include "tarvenor/app/work_area/dlg_pane_nav.h"

#include "base/log_writer.h"
#include "controls/skin/img_base.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/app/wiring/wire_app.h"
#include "tarvenor/app/wiring/wire_fleet.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/shell/work_area/child_dialog_keys.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/work_area_layout.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>

#include <algorithm>



namespace {

// Splits the left column between the device pane and the camera pane, and divides it again when
// its size or the camera pane's setting changes. RecalcLayout gathers the layout switches and
// editions, NavLayout turns them into two rectangles, and the panes are moved to these. Between
// ExpandDevPane and RestoreCamPane the flag m_devExpanded overrides that result, so a resize or
// toggle in that time keeps the camera pane hidden. The panes are held by weak references that
// turn null when a window is destroyed, which is why the methods test them before use.
bool NavSubEditionZero() { return CStaticObject<CVersionsMgr>::GetInstance()->GetSubVersionValue() == 0; }

} // namespace

CDlgPaneNav::CDlgPaneNav(wxWindow* parent)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxSize(245, 600), wxBORDER_NONE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDlgPaneNav::OnPaint, this);
    // Size events may come before the panes exist; RecalcLayout returns at once while there is no
    // device pane.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        RecalcLayout();
        event.Skip();
    });
    PassEscapeAndEnter(this);
    auto* dev = new CDlgPaneDev(this, wiring::MakeDevicePaneHost(*this));
    m_pPaneDev = dev;
    dev->Show();
    // isPaneExpanded stays empty, which leaves the camera pane on its default, the setting itself.
    // The toggle comes back to this container because both panes must be laid out again.
    CDlgPaneCam::Host host;
    host.toggleCamPane = [this] { ToggleCamPane(); };
    host.updateCamPaneButton = wiring::BottomCamPaneButtonWithin(*this);
    auto* cam = new CDlgPaneCam(this, host);
    m_pPaneCam = cam;
    cam->SetPage(camera_tabs_rules::kStatus, new CDlgDevStatus(cam, wiring::AddressRequestWithin(*this)));
    cam->Show();
    if (work_area_state::Edition(12)) {
        m_pTopImage = CreateImage(1);
        if (m_pTopImage)
            m_pTopImage->LoadFromFile(SkinImagePath("page_left_top1-2.jpg"));
    }
}

CDlgPaneNav::~CDlgPaneNav() = default;

bool CDlgPaneNav::Destroy()
{
    // The panes go while this object is still whole, since the callbacks they were given refer
    // back to it. Left to the base class destructor, they would go after this class's members.
    DestroyPanes();
    return CMessageWindowT<wxPanel>::Destroy();
}

void CDlgPaneNav::DestroyPanes()
{
    if (m_pPaneDev)
        m_pPaneDev->Destroy();
    if (m_pPaneCam)
        m_pPaneCam->Destroy();
    m_pTopImage.reset();
}

void CDlgPaneNav::Start()
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "DlgPaneNav Start");
    if (m_pPaneDev)
        m_pPaneDev->Start();
    if (m_pPaneCam)
        m_pPaneCam->Start();
}

void CDlgPaneNav::RecalcLayout()
{
    if (!m_pPaneDev)
        return;
    // The switches are read anew on each call, so code that changes one only has to call
    // RecalcLayout afterwards.
    CLayoutMgr& layout = work_area_state::Layout();
    work_area_layout::NavInputs in;
    in.client = wxRect(wxPoint(0, 0), GetClientSize());
    in.expanded = layout.IsShowPaneNav() != 0;
    in.devStatus = layout.IsShowDevStatus() != 0;
    in.ptz = layout.IsShowPTZ() != 0;
    in.colour = layout.IsShowColor() != 0;
    in.voice = layout.IsShowVoipDlg() != 0;
    in.edition3 = work_area_state::Edition(3);
    in.edition11 = work_area_state::Edition(11);
    in.edition12 = work_area_state::Edition(12);
    in.edition18 = work_area_state::Edition(18);
    work_area_layout::NavResult r = work_area_layout::NavLayout(in);
    // Position and width still come from NavLayout and only the height is replaced: with a client
    // height of 600 and a top of 50 it becomes 550. The max keeps it from going negative in a very
    // low window.
    if (m_devExpanded) {
        // Edition 18's settings page: the tree to the bottom until restored.
        r.dev.height = std::max(0, in.client.height - r.dev.y);
        m_pPaneDev->SetSize(r.dev);
        if (m_pPaneCam)
            m_pPaneCam->Hide();
        return;
    }
    m_pPaneDev->SetSize(r.dev);
    if (m_pPaneCam) {
        m_pPaneCam->SetSize(r.cam);
        // A false showCam does not hide the pane; it leaves the visibility as it was.
        if (r.showCam)
            m_pPaneCam->Show();
    }
}

void CDlgPaneNav::ToggleCamPane()
{
    // Must come before RecalcLayout, which reads this setting. While the device pane is expanded
    // the flip is only stored and shows after RestoreCamPane.
    work_area_state::Layout().SetShowPaneNav();
    RecalcLayout();
}

void CDlgPaneNav::ExpandDevPane()
{
    if (!m_pPaneDev)
        return;
    // Kept as a flag so that later calls of RecalcLayout hold the expanded state; the lines below
    // apply it at once from the pane's present rectangle.
    m_devExpanded = true;
    const wxRect dev = m_pPaneDev->GetRect();
    m_pPaneDev->SetSize(dev.x, dev.y, dev.width, GetClientSize().y - dev.y);
    m_pPaneDev->Show();
    if (m_pPaneCam)
        m_pPaneCam->Hide();
}

void CDlgPaneNav::RestoreCamPane()
{
    // Cleared first, or RecalcLayout would take the expanded branch and hide the camera pane
    // again.
    m_devExpanded = false;
    RecalcLayout();
    if (m_pPaneCam)
        m_pPaneCam->Show();
}

void CDlgPaneNav::SetPtzStatus(int32_t first, int32_t second, int32_t unused)
{
    if (m_pPaneCam)
        m_pPaneCam->SetPtzStatus(first, second, unused);
}

void CDlgPaneNav::SetCamPaneChannel(long id, int kind)
{
    if (m_pPaneCam)
        m_pPaneCam->ShowDeviceStatus(id, kind);
}

void CDlgPaneNav::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgPaneNav(dc, this);
    const wxSize size = GetClientSize();
    if (work_area_state::Edition(12)) {
        // Without a pen the rounded rectangles get no outline. At 245 by 600 the dark one covers
        // 245 by 598 from (0, 1) and the light one 235 by 588 from (5, 6), which leaves a dark
        // border of 5 pixels.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(40, 21, 110)));
        dc.DrawRoundedRectangle(0, 1, size.x, size.y - 2, 10);
        dc.SetBrush(wxBrush(wxColour(222, 227, 233)));
        dc.DrawRoundedRectangle(5, 6, size.x - 10, size.y - 12, 10);
        if (m_pTopImage && m_pTopImage->IsLoaded())
            m_pTopImage->Draw(dc, 5, 5);
        // Drawn after the image, so the lines lie over it. Their right end is fixed at 290, and a
        // narrower pane clips them.
        dc.SetPen(wxPen(wxColour(235, 235, 235)));
        dc.DrawLine(5, 3, 290, 3);
        dc.SetPen(wxPen(wxColour(189, 189, 189)));
        dc.DrawLine(4, 49, 290, 49);
    } else if (work_area_state::Edition(18) && NavSubEditionZero()) {
        dc.SetPen(wxPen(wxColour(130, 135, 144)));
        dc.DrawLine(0, 0, size.x, 0);
    }
}
