// The work area: creation, start, layout, event-pane drag, teardown.
#include "tarvenor/app/work_area/dlg_main.h"

#include "controls/layout/monitors.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/app/wiring/wire_preview.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "tarvenor/shell/work_area/child_dialog_keys.h"
#include "tarvenor/app/work_area/dlg_control.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/work_area_layout.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/recording/video_record.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/frame.h>

using work_area_layout::Content;
using work_area_layout::Slot;


// Creates the panes of the work area, places them and takes them down. The panes are built once in
// the constructor and held by weak references, so later code tests them before use. RecalcLayout
// is the main path: ReadInputs gathers settings, layout switches, monitors and which panes exist,
// Layout turns these into slots, and the slots are applied. A drag of the event pane goes through
// OnEventPanePlaced and LayoutEventPane instead and updates m_nEventPercent. m_bInLayout tells the
// two paths apart, and m_tornDown stops RecalcLayout once Teardown has begun.
CDlgMain::CDlgMain(wxWindow* parent)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 39),
                               wxBORDER_NONE | wxCLIP_CHILDREN),
      m_players(this, [this] { return PlayerRect(); })
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_nEventPercent = work_area_state::Settings().ReadIniInt(INI_ID_EVENT_WND_SIZE);
    Bind(wxEVT_PAINT, &CDlgMain::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        RecalcLayout();
        event.Skip();
    });
    // Showing the window at an unchanged size raises no size event, so the layout is brought up to
    // date here as well.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            RecalcLayout();
        event.Skip();
    });
    PassEscapeAndEnter(this);
    OnMessage(mainmsg::UM_LOGIN_DONE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnLoginDone();
        return LRESULT(0);
    });

    auto* control = new CDlgControl(this);
    m_pControl = control;
    control->Show();
    auto* map = new CDlgPaneMapManager(this, wiring::ProgramMapContainerServices());
    m_pMapContainer = map;
    // The map, event, preview and setup panes start hidden; RecalcLayout shows those that are
    // given a place.
    map->Hide();
    auto* events = new CDlgPaneEvent(this, wiring::ProgramEventPaneSources());
    m_pPaneEvent = events;
    events->Hide();
    events->SetPlaceHandler([this] { OnEventPanePlaced(); });
    // Any change of the pane's own size resizes the content above it.
    events->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutEventPane();
        event.Skip();
    });
    // The pages reach the main window and the camera pane's voice page.
    auto* preview = new CDlgPanePreview(this, wiring::PreviewPaneHost(*this));
    m_pPanePreview = preview;
    preview->Hide();
    auto* setup = new CDlgSystemSetup(this);
    m_pSystemSetup = setup;
    setup->Hide();
}

CDlgMain::~CDlgMain() { Teardown(); }

bool CDlgMain::Destroy()
{
    Teardown();
    return CMessageWindowT<wxPanel>::Destroy();
}

void CDlgMain::Teardown()
{
    // Both Destroy and the destructor come here, and the flag lets the work run once. It is set
    // before any pane goes, so a size event raised during the teardown finds RecalcLayout closed.
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Stored before the panes are destroyed, so nothing they raise on the way out can change the
    // saved percentage.
    work_area_state::Settings().WriteIniInt(INI_ID_EVENT_WND_SIZE, m_nEventPercent);
    // The reverse geocoding queue is freed by the main window after the session.
    CVideoRecord::GetInstance()->StopAll();
    if (m_pPaneEvent)
        m_pPaneEvent->Destroy();
    if (m_pPanePreview)
        m_pPanePreview->Destroy();
    if (m_pControl)
        m_pControl->Destroy();
    if (m_pMapContainer)
        m_pMapContainer->Destroy();
    if (m_pSystemSetup)
        m_pSystemSetup->Destroy();
    m_players.Reset();
    // The frames go after the panes, because a wx window deletes its remaining children along with
    // itself.
    for (wxFrame* frame : {m_mapFrame.get(), m_previewFrame.get()})
        if (frame)
            frame->Destroy();
}

void CDlgMain::Start()
{
    if (m_pControl)
        m_pControl->Start();
    if (m_pMapContainer)
        m_pMapContainer->Start();
    if (CDlgPanePreview* preview = GetPanePreview())
        preview->ApplyPrivileges();
    // The event pane is filled at UM_LOGIN_DONE.
}

void CDlgMain::OnLoginDone()
{
    if (!m_pPaneEvent)
        return;
    // The pane is built before it is shown. The Show is provisional: RecalcLayout follows at once
    // and may place the pane or hide it again.
    wnd::Send(m_pPaneEvent->GetTargetId(), event_pane::UM_EVENT_PANE_BUILD);
    m_pPaneEvent->Show();
    RecalcLayout();
}

CDlgSystemSetup* CDlgMain::GetSystemSetup() const { return m_pSystemSetup.get(); }

// The reference is typed wxWindow, so this downcast relies on the constructor storing nothing but
// a CDlgPanePreview in it. A cleared reference stays null through the cast.
CDlgPanePreview* CDlgMain::GetPanePreview() const { return static_cast<CDlgPanePreview*>(m_pPanePreview.get()); }

CDlgPaneNav* CDlgMain::GetPaneNav() const { return m_pControl ? m_pControl->GetPaneNav() : nullptr; }

CDlgPaneDev* CDlgMain::GetPaneDev() const { return m_pControl ? m_pControl->GetPaneDev() : nullptr; }

CDlgPaneCam* CDlgMain::GetPaneCam() const { return m_pControl ? m_pControl->GetPaneCam() : nullptr; }

mapcontainer::IHostedMapPane* CDlgMain::GetPaneMap() const
{
    return m_pMapContainer ? m_pMapContainer->GetPaneMap() : nullptr;
}

// Takes a snapshot of all that Layout needs, so the placing rules work on plain values and touch
// no window. The has flags stand in for the pane pointers.
work_area_layout::Inputs CDlgMain::ReadInputs() const
{
    CLayoutMgr& layout = work_area_state::Layout();
    CConfigPelquinINI& settings = work_area_state::Settings();
    work_area_layout::Inputs in;
    // The origin is (0, 0) because the panes are placed in this window's own client coordinates.
    in.client = wxRect(wxPoint(0, 0), GetClientSize());
    in.layoutType = layout.GetCurLayoutType();
    in.fullScreen = layout.IsFullScreen() != 0;
    in.edition12 = work_area_state::Edition(12);
    in.edition18 = work_area_state::Edition(18);
    in.showRealVideo = layout.IsShowRealVideo() != 0;
    in.leftWidth = settings.ReadIniInt(INI_ID_UI_LEFT_WIDTH);
    in.showRealRun = settings.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) != 0;
    in.eventPercent = m_nEventPercent;
    in.multiScreen = settings.ReadIniInt(INI_ID_MULI_SCREEN) != 0;
    in.deflate[0] = settings.ReadIniInt(INI_ID_MONITOR_DEFLATE_LEFT);
    in.deflate[1] = settings.ReadIniInt(INI_ID_MONITOR_DEFLATE_TOP);
    in.deflate[2] = settings.ReadIniInt(INI_ID_MONITOR_DEFLATE_RIGHT);
    in.deflate[3] = settings.ReadIniInt(INI_ID_MONITOR_DEFLATE_BOTTOM);
    const std::vector<MonitorInfo> monitors = ListMonitors();
    // primaryMonitor is an index into in.monitors, so both are filled in the same order. If no
    // monitor is marked primary, the field keeps its default.
    for (size_t i = 0; i < monitors.size(); ++i) {
        in.monitors.push_back(monitors[i].geometry);
        if (monitors[i].primary)
            in.primaryMonitor = static_cast<int>(i);
    }
    in.hasControl = m_pControl != nullptr;
    in.hasMap = m_pMapContainer != nullptr;
    in.hasPreview = m_pPanePreview != nullptr;
    in.hasEvent = m_pPaneEvent != nullptr;
    in.hasSetup = m_pSystemSetup != nullptr;
    return in;
}

void CDlgMain::MakeChild(wxWindow* pane)
{
    wxWeakRef<wxFrame>& frame = pane == m_pMapContainer.get() ? m_mapFrame : m_previewFrame;
    if (!frame)
        return;
    // The pane leaves the frame before the frame is destroyed; a pane still inside would be
    // deleted with it.
    pane->Reparent(this);
    frame->Destroy();
    // wxWidgets normally deletes a top-level window later, from the event loop, so the weak
    // reference would go on naming the dying frame. Clearing it makes the next move to the second
    // monitor build a new one.
    frame = nullptr;
}

void CDlgMain::MoveToSecondMonitor(wxWindow* pane, const wxRect& rect)
{
    // A pane has no top-level form of its own: a bordered popup frame holds
    // it on the other monitor.
    wxWeakRef<wxFrame>& frame = pane == m_pMapContainer.get() ? m_mapFrame : m_previewFrame;
    // The frame is built on the first move and reused while it exists; later calls only place it
    // again and show it.
    if (!frame) {
        frame = new wxFrame(this, wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize(),
                            wxBORDER_SIMPLE | wxSYSTEM_MENU | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT);
        pane->Reparent(frame.get());
        frame->Bind(wxEVT_SIZE, [pane, holder = frame.get()](wxSizeEvent& event) {
            pane->SetSize(holder->GetClientSize());
            event.Skip();
        });
        // The frame only holds the pane, which lives as long as the work area:
        // its system menu's close is refused, and a close that cannot be
        // refused hands the pane back first.
        frame->Bind(wxEVT_CLOSE_WINDOW, [this, pane](wxCloseEvent& event) {
            // A close that can be vetoed leaves the frame and the pane as they are. Otherwise the
            // pane is hidden and reparented first, and Skip then lets the default handler destroy
            // the empty frame.
            if (event.CanVeto()) {
                event.Veto();
                return;
            }
            pane->Hide();
            pane->Reparent(this);
            event.Skip();
        });
    }
    frame->SetSize(rect);
    // The pane gets the client size, not rect, because the frame's border takes part of the
    // rectangle.
    pane->SetSize(frame->GetClientSize());
    pane->Show();
    frame->Show();
}

void CDlgMain::RecalcLayout()
{
    if (m_tornDown)
        return;
    const work_area_layout::Inputs in = ReadInputs();
    const work_area_layout::Result r = work_area_layout::Layout(in);
    // Without a placed result the panes keep their present positions and visibility.
    if (!r.placed)
        return;
    CDlgPaneNav* nav = GetPaneNav();
    // Keep leaves a pane untouched and Hide only hides it. Any other action sizes and shows it,
    // either in a frame of its own or as a child of the work area.
    auto apply = [this](wxWindow* pane, const Slot& slot) {
        if (!pane || slot.action == Slot::Action::Keep)
            return;
        if (slot.action == Slot::Action::Hide) {
            pane->Hide();
            return;
        }
        if (slot.topLevel) {
            MoveToSecondMonitor(pane, slot.rect);
            return;
        }
        MakeChild(pane);
        pane->SetSize(slot.rect);
        pane->Show();
    };
    // The navigation container is restored or expanded before the slots are applied, so the left
    // column is sized with its panes already in their new state.
    if (r.restoreCamPane && nav)
        nav->RestoreCamPane();
    if (r.expandDevPane && nav)
        nav->ExpandDevPane();
    apply(m_pControl.get(), r.control);
    apply(m_pSystemSetup.get(), r.setup);
    if (m_pSystemSetup && r.setup.action == Slot::Action::Place)
        m_pSystemSetup->PlaceSaveButtons();
    apply(m_pPanePreview.get(), r.preview);
    apply(m_pMapContainer.get(), r.map);
    // The video cells' view mode: the four-cell column beside the map (1) or the grid (0).
    if (CDlgPanePreview* preview = GetPanePreview(); preview && r.viewMode >= 0)
        preview->SetColumnMode(r.viewMode == 1);
    // Placing the event pane raises the same size event as a drag. The flag makes
    // OnEventPanePlaced return at once and reaches EventPaneDrag as inLayout. It stays up until
    // the height limits are set, in case setting them places the pane again.
    m_bInLayout = 1;
    apply(m_pPaneEvent.get(), r.event);
    if (m_pPaneEvent && r.event.action == Slot::Action::Place)
        m_pPaneEvent->SetHeightLimits(r.eventMinHeight, r.eventMaxHeight);
    m_bInLayout = 0;
}

void CDlgMain::OnEventPanePlaced()
{
    // The pane's upper edge moved: its bottom stays on the work area's.
    if (!m_pPaneEvent || m_bInLayout)
        return;
    // With a client height of 900 and a pane height of 225, the pane's top goes to 675 and its
    // bottom stays at 900.
    const wxRect rect = m_pPaneEvent->GetRect();
    const int height = m_pPaneEvent->GetPaneHeight();
    m_pPaneEvent->SetSize(rect.x, GetClientSize().y - height, rect.width, height);
    // Called directly because SetSize raises no size event when only the position changes.
    LayoutEventPane();
}

void CDlgMain::LayoutEventPane()
{
    work_area_layout::DragInputs in;
    in.inLayout = m_bInLayout != 0;
    in.hasEvent = m_pPaneEvent != nullptr;
    in.eventHeight = m_pPaneEvent ? m_pPaneEvent->GetClientSize().y : 0;
    in.clientHeight = GetClientSize().y;
    in.eventPercent = m_nEventPercent;
    in.layoutType = work_area_state::Layout().GetCurLayoutType();
    in.edition18 = work_area_state::Edition(18);
    const work_area_layout::DragResult r = work_area_layout::EventPaneDrag(in);
    // Stored before the resize test, so the percentage is kept even when no content needs
    // resizing. RecalcLayout reads it next time, and Teardown writes it to the settings.
    m_nEventPercent = r.eventPercent;
    if (!r.resize)
        return;
    // Content other than Preview or Map means the settings page. The cast gives the branches the
    // common type wxWindow.
    wxWindow* content = r.content == Content::Preview ? m_pPanePreview.get()
                        : r.content == Content::Map  ? static_cast<wxWindow*>(m_pMapContainer.get())
                                                     : m_pSystemSetup.get();
    if (!content)
        return;
    const wxRect rect = content->GetRect();
    // Only the height changes; position and width stay as the last layout left them.
    content->SetSize(rect.x, rect.y, rect.width, r.contentHeight);
}

void CDlgMain::HideVideoAndMap()
{
    if (m_pPanePreview)
        m_pPanePreview->Hide();
    if (m_pMapContainer)
        m_pMapContainer->Hide();
}

void CDlgMain::ReadEventPaneSize() { m_nEventPercent = work_area_state::Settings().ReadIniInt(INI_ID_EVENT_WND_SIZE); }

// Works out the rectangle for the partner players in screen coordinates. They hold a callback to
// this method, so the answer follows the current layout type and pane position. Types 0 and 2 use
// the preview pane, other types the map container, and a missing pane gives 960 by 720 at the
// screen origin.
wxRect CDlgMain::PlayerRect() const
{
    const int type = work_area_state::Layout().GetCurLayoutType();
    wxWindow* pane = type == 0 || type == 2 ? m_pPanePreview.get() : static_cast<wxWindow*>(m_pMapContainer.get());
    if (!pane)
        return wxRect(0, 0, 960, 720);
    return wxRect(pane->GetScreenPosition(), pane->GetSize());
}

void CDlgMain::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(work_area_state::Edition(12) ? *wxWHITE : wxColour(160, 156, 156)));
    dc.Clear();
}
