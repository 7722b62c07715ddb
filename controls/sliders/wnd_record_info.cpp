/*
 * Keeps a day of recordings as segments per channel and paints them as rows on a time scale, with
 * a cursor line that follows the mouse once a left press has started it. The geometry comes from
 * record_timeline, worked out from the current client size and m_nChannelCount. A segment keeps
 * its seconds beside its pixel rectangle, so a resize can place it again. The device is therefore
 * set before segments are added. Input handlers only store m_ptMouse and m_bTracking; painting
 * then turns the mouse point into m_ptCursor, which CursorLabel reads.
 */
#include "controls/sliders/wnd_record_info.h"

#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <algorithm>
#include <utility>

#include <wx/dcbuffer.h>

namespace {

constexpr COLORREF kTimelineLightLineColor = 0xF5F5F5;
constexpr COLORREF kTimelineLineColor = 0xF2F2F2;
constexpr COLORREF kTimelineLightGridColor = 0xCFCED0;
constexpr COLORREF kTimelineLightLabelColor = 0x888888;
constexpr int kTimelineLabelBoxWidth = 40;
constexpr int kTimelineLabelBoxHeight = 28;
constexpr int kTimelineNamePadding = 3;

} // namespace

CWndRecordInfo::CWndRecordInfo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, wxDefaultValidator,
                      "CWndRecordInfo");
    m_backColor = ActiveTheme().ReadColor("m_dwRGBRecInfoBK", 0xFFFFFF);
    Bind(wxEVT_PAINT, &CWndRecordInfo::OnPaint, this);
    Bind(wxEVT_SIZE, &CWndRecordInfo::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CWndRecordInfo::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CWndRecordInfo::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &CWndRecordInfo::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CWndRecordInfo::OnLeftDoubleClick, this);
}

CWndRecordInfo::~CWndRecordInfo() = default;

void CWndRecordInfo::SetLightEdition(bool on)
{
    m_lightEdition = on;
    Refresh();
}

void CWndRecordInfo::SetBackColor(COLORREF color)
{
    m_backColor = color;
    Refresh();
}

// Asks the lookup afresh at each call and keeps no copy, so a changed channel name shows at the
// next paint. Without a lookup there is no vehicle.
std::optional<RecordVehicle> CWndRecordInfo::FindVehicle() const
{
    if (!m_lookup)
        return std::nullopt;
    return m_lookup(m_nVehiId);
}

wxString CWndRecordInfo::ChannelName(const std::optional<RecordVehicle>& vehicle, int channel)
{
    // The name list may be shorter than the channel count, and the channel may be -1 or past the
    // last row when it comes from a mouse point; all of these give an empty name.
    if (!vehicle || channel < 0 || channel >= static_cast<int>(vehicle->channelNames.size()))
        return wxString();
    return vehicle->channelNames[channel];
}

void CWndRecordInfo::SetDevice(int vehicleId)
{
    m_nVehiId = vehicleId;
    // An unknown vehicle leaves the previous channel count in place. A negative count becomes 0,
    // for which PaintTo fills the background and draws nothing else.
    if (const auto vehicle = FindVehicle())
        m_nChannelCount = std::max(0, vehicle->channelCount);
    Refresh();
}

record_timeline::Timeline CWndRecordInfo::GetTimelineRect() const
{
    return record_timeline::TimelineIn(wxRect(GetClientSize()));
}

wxRect CWndRecordInfo::GetSegmentRect(int channel, int startSecond, int endSecond) const
{
    return record_timeline::SegmentRect(GetTimelineRect(), m_nChannelCount, channel, startSecond, endSecond);
}

int CWndRecordInfo::SecondAtX(int x) const
{
    return record_timeline::SecondAtX(GetTimelineRect(), x);
}

int CWndRecordInfo::ChannelAtY(int y) const
{
    return record_timeline::ChannelAtY(GetTimelineRect(), m_nChannelCount, y);
}

const std::vector<CWndRecordInfo::Segment>& CWndRecordInfo::GetSegments(int channel) const
{
    // Static, so that the returned reference stays valid for a channel out of range.
    static const std::vector<Segment> none;
    if (channel < 0 || channel >= record_timeline::kMaxChannels)
        return none;
    return m_segments[channel];
}

void CWndRecordInfo::AddSegment(int channel, int startSecond, int endSecond, int type)
{
    // Channels outside the kept lists are dropped. One at or above the device's count is still
    // stored, but PaintTo does not draw it.
    if (channel >= 0 && channel < record_timeline::kMaxChannels) {
        Segment segment;
        segment.rect = GetSegmentRect(channel, startSecond, endSecond);
        segment.type = type;
        segment.startSecond = startSecond;
        segment.endSecond = endSecond;
        m_segments[channel].push_back(segment);
    }
    Refresh();
}

void CWndRecordInfo::AddSegmentList(std::vector<int> channels, int startSecond, int endSecond, int type)
{
    // Done once for all channels, and it may change endSecond: 19:10 to 1:00 becomes 19:10 to the
    // end of the day. An empty span adds nothing.
    if (!record_timeline::NormalizeSegment(startSecond, endSecond))
        return;
    for (int channel : channels)
        AddSegment(channel, startSecond, endSecond, type);
}

void CWndRecordInfo::ClearSegments()
{
    for (auto& list : m_segments)
        list.clear();
    Refresh();
}

void CWndRecordInfo::OnSize(wxSizeEvent& event)
{
    event.Skip();
    for (int channel = 0; channel < record_timeline::kMaxChannels; ++channel) {
        // Worked out from the seconds, not by scaling the old rectangle, so rounding does not
        // build up over many resizes and a size of zero in between loses nothing.
        for (Segment& segment : m_segments[channel])
            segment.rect = GetSegmentRect(channel, segment.startSecond, segment.endSecond);
    }
    Refresh();
}

// Describes m_ptCursor, the point of the last painted cursor line, and not the newest mouse
// position.
wxString CWndRecordInfo::CursorLabel() const
{
    const record_timeline::Timeline line = GetTimelineRect();
    const int second = record_timeline::SecondAtX(line, m_ptCursor.x);
    const int channel = record_timeline::ChannelAtY(line, m_nChannelCount, m_ptCursor.y);
    return record_timeline::CursorLabelText(second, channel, m_nChannelCount, m_ptCursor.y,
                           ChannelName(FindVehicle(), channel));
}

// Paints in layers: ground, day, segments, scale, names, cursor. The scale must follow the
// segments or they would hide its lines. It also updates m_ptCursor, so painting is not free of
// side effects.
void CWndRecordInfo::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (m_nChannelCount == 0) {
        FillRectColor(dc, wxRect(size), FromWxColour(GetBackgroundColour()));
        return;
    }
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    if (font.IsOk())
        dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(*wxBLACK_PEN);

    FillRectColor(dc, wxRect(size), m_backColor);
    const record_timeline::Timeline line = GetTimelineRect();
    const wxRect lineRect(line.left, line.top, line.Width(), line.bottom - line.top);
    FillRectColor(dc, lineRect, m_lightEdition ? kTimelineLightLineColor : kTimelineLineColor);

    // Lists exist for only 12 channels, so a device with more must not index past them.
    const int rows = std::min(m_nChannelCount, static_cast<int>(record_timeline::kMaxChannels));
    for (int channel = 0; channel < rows; ++channel) {
        // Later segments cover earlier ones where they overlap.
        for (const Segment& segment : m_segments[channel])
            FillRectColor(dc, segment.rect, segment.type == 1 ? kAlarmColor : kNormalColor);
    }

    // The count comes from the device: rows are painted only while each has
    // room (so never more rows than pixels), however large the count.
    const int rowHeight = record_timeline::RowHeight(line, m_nChannelCount);
    const int paintedRows = rowHeight > 0 ? m_nChannelCount : 0;
    DrawScale(dc, line, rowHeight, paintedRows);

    if (const auto vehicle = FindVehicle()) {
        // DrawScale leaves its grey label colour in the dc in the light edition, and the names are
        // to be black.
        dc.SetTextForeground(*wxBLACK);
        const COLORREF backing = m_lightEdition ? kTimelineLightLineColor : kTimelineLineColor;
        for (int i = 0; i < paintedRows; ++i) {
            // Centres a box 28 high on the row. With the top at 1 and rows of 40, row 1 gives 1 +
            // 40 + 20 + 14 = 75, so the box runs from 47 and its middle, 61, is the row's middle.
            const int bottom = line.top + i * rowHeight + rowHeight / 2 + kTimelineLabelBoxHeight / 2;
            const wxRect box(0, bottom - kTimelineLabelBoxHeight, line.right - 100, kTimelineLabelBoxHeight);
            const wxString name = ChannelName(vehicle, i);
            if (name.empty())
                continue;
            // The name stands on a patch of the day's colour: black text
            // cannot be read on the dark green of a recording.
            const wxSize text = dc.GetTextExtent(name);
            const wxRect patch(box.x + (box.width - text.x) / 2 - kTimelineNamePadding,
                               box.y + (box.height - text.y) / 2, text.x + 2 * kTimelineNamePadding, text.y);
            // The patch is cut to the inside of its row, so a long name or a low row does not wipe
            // out the frame and the row lines.
            FillRectColor(dc, patch.Intersect(wxRect(line.left + 1, line.top + i * rowHeight + 1, line.Width() - 2,
                                                     std::max(0, rowHeight - 1))),
                          backing);
            dc.DrawLabel(name, box, wxALIGN_CENTER);
        }
    }

    if (m_bTracking)
        DrawCursor(dc, line);
    else
        m_ptCursor = wxPoint(0, 0);
}

void CWndRecordInfo::DrawScale(wxDC& dc, const record_timeline::Timeline& line, int rowHeight, int rows)
{
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(wxPen(m_lightEdition ? ToWxColour(kTimelineLightGridColor) : *wxBLACK, 1, wxPENSTYLE_SOLID));
    // Without the transparent brush the frame would be filled and cover the segments.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(line.left, line.top, line.Width(), line.bottom - line.top);

    for (int k = 1; k <= rows; ++k) {
        const int y = line.top + k * rowHeight;
        dc.DrawLine(line.left, y, line.right, y);
        // Remembers the y of the lowest row line; with no rows the earlier value stays.
        if (k == rows)
            m_nScaleLineY = y;
    }

    // The width is a multiple of 48, so 24 hour widths fill it exactly: 1008 / 48 * 2 = 42, and 24
    // * 42 = 1008.
    const int hourWidth = record_timeline::HourWidth(line);
    for (int hour = 1; hour < record_timeline::kHoursPerDay; ++hour) {
        const int x = line.left + hour * hourWidth;
        dc.DrawLine(x, line.bottom, x, line.bottom - 5);
    }
    // Every second hour, from 2 to 22, gets a tick two pixels wide and 16 high over the short one
    // drawn above.
    for (int k = 1; k < record_timeline::kHoursPerDay / 2; ++k) {
        const int x = line.left + k * 2 * hourWidth;
        dc.DrawLine(x, line.bottom, x, line.bottom - record_timeline::kTickArea);
        dc.DrawLine(x + 1, line.bottom, x + 1, line.bottom - record_timeline::kTickArea);
    }

    if (m_lightEdition)
        dc.SetTextForeground(ToWxColour(kTimelineLightLabelColor));
    for (int hour = 0; hour <= record_timeline::kHoursPerDay; hour += 2) {
        const int x = line.left + hour * hourWidth;
        // Labels are boxes of 40 centred on their tick, except that 00:00 and 24:00 are moved
        // inward to stay within the day's edges.
        int boxLeft = x - kTimelineLabelBoxWidth / 2;
        if (hour == 0)
            boxLeft = line.left;
        else if (hour == record_timeline::kHoursPerDay)
            boxLeft = line.right - kTimelineLabelBoxWidth;
        const wxRect box(boxLeft, line.bottom, kTimelineLabelBoxWidth, kTimelineLabelBoxHeight);
        dc.DrawLabel(wxString::Format("%02d:00", hour), box, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    dc.SetPen(oldPen);
}

void CWndRecordInfo::DrawCursor(wxDC& dc, const record_timeline::Timeline& line)
{
    // Beside the day no line is drawn and m_ptCursor keeps its last value. The right edge itself
    // still counts.
    if (m_ptMouse.x < line.left || m_ptMouse.x > line.right)
        return;
    // Must come before CursorLabel, which reads m_ptCursor.
    m_ptCursor = m_ptMouse;
    dc.DrawLine(m_ptCursor.x, line.top, m_ptCursor.x, line.bottom);

    const wxString text = CursorLabel();
    const wxRect box = record_timeline::CursorLabelRect(line, m_ptCursor.x, m_ptCursor.y, dc.GetTextExtent(text));
    dc.DrawLabel(text, box, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CWndRecordInfo::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CWndRecordInfo::OnLeftDown(wxMouseEvent& event)
{
    // Only the first press starts tracking; after that OnMotion moves the line and further presses
    // change nothing.
    if (!m_bTracking) {
        m_ptMouse = event.GetPosition();
        m_bTracking = 1;
        Refresh(false);
    }
    event.Skip();
}

void CWndRecordInfo::OnMotion(wxMouseEvent& event)
{
    if (m_bTracking) {
        m_ptMouse = event.GetPosition();
        Refresh();
    }
    event.Skip();
}

void CWndRecordInfo::OnRightDown(wxMouseEvent& event)
{
    // The counterpart of the left press; the next paint then sets m_ptCursor back to (0, 0).
    m_bTracking = 0;
    event.Skip();
}

// Tells the parent the second and the row under the mouse. The row is not checked here: it can be
// -1, or past the last channel, so the receiver has to test it. The first press of the pair has
// already gone through OnLeftDown, so tracking is on by now.
void CWndRecordInfo::OnLeftDoubleClick(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    if (wxWindow* parent = GetParent()) {
        const int second = SecondAtX(point.x);
        const int channel = ChannelAtY(point.y);
        wnd::Send(wnd::TargetOf(parent), WM_RECORD_INFO_DBLCLK, static_cast<WPARAM>(second),
                  static_cast<LPARAM>(channel));
    }
    event.Skip();
}
