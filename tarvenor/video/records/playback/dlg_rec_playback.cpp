// The record playback window.
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/sessions/offset_ms.h"

#include "base/log_writer.h"
#include "components/libvideodraw/video_draw_target.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/layout_switches.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"
#include "tarvenor/video/records/playback/playback_layout.h"
#include "tarvenor/video/records/sessions/record_entries.h"

#include <cstring>
#include <utility>

#include <wx/dcbuffer.h>

namespace rec_playback_window_impl {

// Follows the chain from the view to the drawing target of its first cell. A missing link gives
// null, and PlayRequest then starts the player without a target.
CVideoDrawTarget* FirstCellTarget(const CDlgPaneView* view)
{
    CPVFrameWnd* cell = view ? view->GetCell(0) : nullptr;
    if (!cell || !cell->GetViewWnd() || !cell->GetViewWnd()->GetVideo())
        return nullptr;
    return cell->GetViewWnd()->GetVideo()->GetRenderTarget();
}

} // namespace rec_playback_window_impl

namespace pw = rec_playback_window_impl;

CDlgRecPlayback::CDlgRecPlayback(wxWindow* parent, CDlgPaneView::Host viewHost)
    : CMessageWindowT<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style, which also leaves painting the whole
    // background to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The view and the control bar are child windows, which wxWidgets destroys with their parent,
    // so the raw pointers are never deleted here.
    m_view = new CDlgPaneView(this, std::move(viewHost), kHostKindPlayback);
    m_view->SetSplitMode(1);
    m_control = new CDlgRecPlaybackControl(this, GetTargetId());
    // The handlers are bound once both children exist, because they and Relayout use m_view and
    // m_control without checking them.
    BindMessages();
    Bind(wxEVT_SIZE, &CDlgRecPlayback::OnSize, this);
    Bind(wxEVT_PAINT, &CDlgRecPlayback::OnPaint, this);
}

CDlgRecPlayback::~CDlgRecPlayback()
{
    // Detached first, so that no message handler runs on a window being destroyed. The player is
    // then stopped while the view it draws in still exists, as the child windows go only in the
    // base class destructor.
    DetachMessages();
    if (m_control)
        m_control->StopPlay();
}

void CDlgRecPlayback::BindMessages()
{
    OnMessage(UM_REC_PLAY, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        // The request travels as a bare pointer, so this message must be sent, not posted: the
        // sender's object has to live until the handler returns. A null pointer is ignored.
        if (const auto* request = reinterpret_cast<const _tagPlaybackRecInfo*>(wParam))
            PlayRecord(*request, static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_REC_STOP_PLAY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        StopPlay();
        return LRESULT(0);
    });
    OnMessage(UM_REC_PLAY_LOCAL, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take hands over the string, which is freed after PlayLocal. A message without one does
        // nothing.
        if (std::unique_ptr<std::wstring> path = payload.Take<std::wstring>())
            PlayLocal(*path);
        return LRESULT(0);
    });
    // Positions go onto the playback map's track; without the map the
    // payload is released unread.
    OnMessage(UM_PLAYBACK_GPS, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) {
        if (m_map)
            return CPlaybackTrack::GetInstance().OnGpsMessage(wParam, lParam, payload);
        return LRESULT(0);
    });
}

// Can be called again: the map is made only the first time, but the layout switch is read each
// time. Until the first call m_noMap is true and the window is laid out without a map.
void CDlgRecPlayback::Start()
{
    if (!m_map) {
        m_map = new CDlgPaneMap(this, mappane::kModePlayback);
        m_map->Start();
    }
    m_noMap = CStaticObject<CLayoutMgr>::GetInstance()->IsShowPlaybackMap() == 0;
    m_map->Show(!m_noMap);
    Relayout();
}

void CDlgRecPlayback::PlayRequest(const SearchFileEntry& entry, int channel, int startMs, int endSecond)
{
    const _tagGPSFile& file = entry.file;
    // The id may fill its array with no ending zero, so the length is bounded by the array's size.
    const std::string device(file.szDevIDNO, strnlen(file.szDevIDNO, sizeof(file.szDevIDNO)));
    // Set before the player starts, so that positions coming with the playback find the track
    // already on this device.
    CPlaybackTrack::GetInstance().SetDevice(0, device.c_str());
    CPVFrameWnd* cell = m_view->GetCell(0);
    // A picture shown before leaves the cell, so that the player's frames
    // are what it draws; closing first keeps the title set below.
    if (cell && cell->IsActive())
        cell->CloseVideo();
    // Without a known vehicle or with a negative channel the cell's title is left as it is.
    if (CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(device.c_str()))) {
        if (cell && channel >= 0)
            cell->SetTitleText(vehicle->GetName() + L" - " + vehicle->GetChnName(static_cast<unsigned>(channel)));
    }
    // The end is counted from the file's begin, as startMs is. An endSecond of 0 stays 0 and
    // stands for the file's end.
    const int rangeMs = endSecond > 0 ? records::OffsetMs(endSecond, file.iBegin) : 0;
    CVideoDrawTarget* target = pw::FirstCellTarget(m_view);
    // Removes what the target showed before, so that an old frame does not stay until the first
    // new one arrives.
    if (target)
        target->Clear();
    m_control->Play(&file, channel, startMs, rangeMs, target);
}

void CDlgRecPlayback::PlayRecord(const _tagPlaybackRecInfo& request, int endSecond)
{
    // A request without an entry starts nothing and leaves a running playback alone.
    if (request.entry)
        PlayRequest(*request.entry, request.channel, request.start, endSecond);
}

void CDlgRecPlayback::StopPlay() { m_control->StopPlay(); }

void CDlgRecPlayback::PlayLocal(const std::wstring& path)
{
    // The player draws in the same cell, so it is stopped before the picture is shown. If the
    // picture cannot be shown, the failure is only logged and the playback stays stopped.
    m_control->StopPlay();
    if (!m_view->PlayRecordInFirstCell(path))
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgRecPlayback::PlayLocal: cannot show %s", platform::WideToUtf8(path).c_str());
}

void CDlgRecPlayback::Relayout()
{
    const wxSize size = GetClientSize();
    // Sizes that leave no room above the control bar are passed over; the next size event lays the
    // window out again.
    if (size.x <= 2 || size.y <= rec_playback::kControlBarHeight)
        return;  // not laid out yet
    const rec_playback::WindowLayout layout = rec_playback::LayoutWindow(size.x, size.y, !m_noMap);
    // A hidden map keeps its old size. Start shows it before calling Relayout, which then places
    // it.
    if (m_map && !m_noMap)
        m_map->SetSize(layout.map.x, layout.map.y, layout.map.width, layout.map.height);
    m_view->SetSize(layout.view.x, layout.view.y, layout.view.width, layout.view.height);
    m_control->SetSize(layout.bar.x, layout.bar.y, layout.bar.width, layout.bar.height);
    // Comes after the view and the bar have their new sizes, so that the player window is adjusted
    // to these and not to the old ones.
    m_control->AdjustPlayerWindow();
    // No erase is asked for, since OnPaint fills the whole client area.
    Refresh(false);
}

void CDlgRecPlayback::OnSize(wxSizeEvent& event)
{
    Relayout();
    // Lets wxWidgets go on with its own handling of the size event.
    event.Skip();
}

void CDlgRecPlayback::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(192, 191, 190)));
    // Two filled rectangles make a grey border one pixel wide: in a window of 100 by 50 the white
    // one starts at 1,1 and measures 98 by 48.
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
}
