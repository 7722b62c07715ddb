// The view of a video cell: the boxed video window and the drop target.
#include "tarvenor/video/cells/pv_view_wnd.h"

#include "controls/window/clipboard_formats.h"
#include "controls/skin/colorref.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/video/cells/cell_corners.h"
#include "tarvenor/video/cells/drop_payloads.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_play.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"

#include <wx/dcbuffer.h>

namespace pv_view_detail {

constexpr const char* kViewChannelDrag = cells::kDropChannelFormat;
constexpr const char* kViewCellDrag = cells::kDropCellFormat;
constexpr const char* kViewGroupDrag = cells::kDropGroupFormat;

} // namespace pv_view_detail

using namespace pv_view_detail;

// Registration and KindOf both go through here, so one name gives the same format on either side.
wxDataFormat CPVViewWnd::FormatOf(const char* name)
{
    return ClipboardDataFormat(RegisterClipboardFormat(name));
}

// wxCLIP_CHILDREN keeps OnPaint from drawing over the video window, which lies inside this one.
CPVViewWnd::CPVViewWnd(wxWindow* parent, CPVFrameWnd* cell)
    : CMessageWindowT<wxWindow>(parent, kChildId, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_NONE | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE),
      m_cell(cell)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_video = new CPVVideoWnd(this, cell);
    Bind(wxEVT_PAINT, &CPVViewWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CPVViewWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CPVViewWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPVViewWnd::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CPVViewWnd::OnRightDown, this);

    // The composite takes ownership of the objects added to it. The channel format is added as the
    // preferred one.
    m_dropData = new wxDataObjectComposite;
    m_dropData->Add(new wxCustomDataObject(FormatOf(kViewChannelDrag)), true);
    m_dropData->Add(new wxCustomDataObject(FormatOf(kViewCellDrag)));
    m_dropData->Add(new wxCustomDataObject(FormatOf(kViewGroupDrag)));
    // From here the drop target owns the composite; m_dropData is kept to read the received bytes
    // in OnDrop.
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
    // 3000 and 3004 keep the default handling (answer 0).
    OnMessage(WM_DND_DRAGOVER, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        // WPARAM carries the COleDropInfo pointer, and the handler's result becomes the answer to
        // the message.
        return static_cast<LRESULT>(OnDragOver(reinterpret_cast<COleDropInfo*>(wParam)));
    });
    OnMessage(WM_DND_DROP, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        return static_cast<LRESULT>(OnDrop(reinterpret_cast<COleDropInfo*>(wParam)));
    });
    OnMessage(WM_DND_DROPEX, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        return static_cast<LRESULT>(OnDropEx(reinterpret_cast<COleDropInfo*>(wParam)));
    });
}

void CPVViewWnd::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    Refresh(false);
}

void CPVViewWnd::Relayout()
{
    const wxSize size = GetClientSize();
    m_layout = cells::LayoutView({0, 0, size.x, size.y}, m_cell->GetEffectiveAspect());
    const cells::CellRect& p = m_layout.picture;
    // Negative sizes are raised to 0, because wxWidgets reads -1 as a default size and not as a
    // length.
    m_video->SetSize(p.left, p.top, std::max(0, p.Width()), std::max(0, p.Height()));
    // Called after the video window has been placed, so the player finds it at its new size.
    if (CPVPlay* player = m_cell->GetCurrentPlayer())
        player->AdjustWindowRect();
    Refresh(false);
}

void CPVViewWnd::OnSize(wxSizeEvent& event)
{
    Relayout();
    event.Skip();
}

void CPVViewWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    // Covers the whole view including the bars beside the picture; the corners come after,
    // otherwise the skin would paint over them.
    ui->DrawPVViewWnd(dc, this, m_selected ? 1 : 0, m_cell->IsAlarmCell() ? 1 : 0);
    const wxSize size = GetClientSize();
    cells::PaintCorners(dc, size, cells::ViewRoundedRect(size), ToWxColour(ui->GetDlgPaneViewRGB()));
}

void CPVViewWnd::OnLeftDown(wxMouseEvent& event)
{
    m_cell->OnDIVLBtnDown();
    event.Skip();
}

void CPVViewWnd::OnDoubleClick(wxMouseEvent&)
{
    m_cell->OnCellDoubleClick();
}

void CPVViewWnd::OnRightDown(wxMouseEvent&)
{
    m_cell->OnDIVLBtnDown();
    m_cell->ShowContextMenu();
}

// A format outside the three registered ones gives None, which Accepts refuses through its default
// case.
CPVViewWnd::DropKind CPVViewWnd::KindOf(const wxDataFormat& format) const
{
    if (format == FormatOf(kViewChannelDrag))
        return DropKind::Channel;
    if (format == FormatOf(kViewCellDrag))
        return DropKind::Cell;
    if (format == FormatOf(kViewGroupDrag))
        return DropKind::Group;
    return DropKind::None;
}

// Asked while hovering with null data, and again at the drop with the bytes. A cell drag can
// therefore look welcome while hovering and still be refused when the button is released.
bool CPVViewWnd::Accepts(DropKind kind, const void* data, size_t size) const
{
    const int paneMode = m_cell->GetHost()->GetPaneMode();
    switch (kind) {
    case DropKind::Channel:
        return cells::AcceptsChannelDrop(paneMode);
    case DropKind::Group:
        return cells::AcceptsGroupDrop(paneMode);
    case DropKind::Cell: {
        if (!data) // dragging over: the source is known only at the drop
            return true;
        // The source is decoded so that it can be judged against this cell's index and the pane
        // mode; bytes that don't decode are refused.
        const auto drop =
            cells::DecodeCellDrop(static_cast<const uint8_t*>(data), size, m_cell->GetHost()->GetCellCount());
        return drop && cells::AcceptsCellDrop(*drop, m_cell->GetIndex(), paneMode);
    }
    default:
        return false;
    }
}

int CPVViewWnd::OnDragOver(COleDropInfo* info)
{
    if (!info || !m_dropTarget)
        return DROPEFFECT_NONE;
    return Accepts(KindOf(m_dropTarget->GetMatchingPair()), nullptr, 0) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

int CPVViewWnd::OnDropEx(COleDropInfo*)
{
    return -1; // every drop goes to OnDrop
}

int CPVViewWnd::OnDrop(COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    // The composite holds one object for each format; the received format picks the one the data
    // arrived in.
    const wxDataFormat received = m_dropData->GetReceivedFormat();
    const auto* custom = dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(received));
    if (!custom)
        return 0;
    return DropData(received.GetId(), custom->GetData(), custom->GetSize());
}

// Returns 1 when the cell or the host was asked to act and 0 when the drop was refused; the result
// doesn't tell whether the channel or group really opened.
int CPVViewWnd::DropData(const wxString& formatName, const void* data, size_t size)
{
    const DropKind kind = KindOf(wxDataFormat(formatName));
    if (kind == DropKind::None || !Accepts(kind, data, size))
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    switch (kind) {
    case DropKind::Channel: {
        // Accepts judged the channel by the pane mode alone, so the bytes are checked here for the
        // first time.
        const auto drop = cells::DecodeChannelDrop(bytes, size);
        if (!drop)
            return 0;
        m_cell->OpenFromDrag(drop->vehicleId, drop->channel);
        return 1;
    }
    case DropKind::Cell: {
        const auto drop = cells::DecodeCellDrop(bytes, size, m_cell->GetHost()->GetCellCount());
        // Source first, then this cell: dropping cell 2 on cell 5 calls SwapCells(2, 5).
        m_cell->GetHost()->SwapCells(drop->cellIndex, m_cell->GetIndex());
        return 1;
    }
    case DropKind::Group: {
        // A name that doesn't decode leaves the cell as it was.
        const auto name = cells::DecodeGroupDrop(bytes, size);
        if (!name)
            return 0;
        m_cell->OpenGroup(*name);
        return 1;
    }
    default:
        return 0;
    }
}
