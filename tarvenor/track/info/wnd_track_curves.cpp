// The speed and fuel curves of the track info pane.
#include "tarvenor/track/info/wnd_track_curves.h"

#include "base/track_records.h"
#include "controls/base/language.h"
#include "controls/skin/mem_dc_ex.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "libdeskbase/settings/config_ini.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace track_curves {

using namespace track_info_rules;

// Draws a track's points as a bar chart and shows a tip for the point under the mouse. A paint
// event calls the virtual DrawCurve, which takes its geometry from the current client size and
// draws frame, bars and tip in that order, each over the last. Points are read through the two
// callbacks at paint time and are not kept. Only the played index, the mouse position and the
// highest fuel value are stored, so the fuel curve's Refresh has to run again after its points
// change.
wxColour CurveColour(unsigned long rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::wstring CurveText(int id) { return CLanguage::GetInstance()->GetString(id); }

std::wstring CurveTitle(int nameId, const std::wstring& unit)
{
    return CurveText(nameId) + L"(" + unit + L")";
}

// The unit text of setting 31: 0 km/h, 1 mph, 2 knots.
std::wstring SpeedUnitText()
{
    // Any value other than 1 or 2, also an unknown or negative one, falls back to the km/h text.
    switch (work_area_state::Settings().ReadIniInt(INI_ID_SPEEDUNIT)) {
    case 1: return CurveText(39034);
    case 2: return CurveText(39055);
    default: return CurveText(39033);
    }
}

} // namespace track_curves

using namespace track_curves;
using namespace track_info_rules;

CWndTrackBackInfo::CWndTrackBackInfo(wxWindow* parent, wxWindowID id, TrackCurvePoints points)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_points(std::move(points))
{
    // The system must not erase the background before a paint: DrawFrame fills the whole client
    // area itself, and a separate erase would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CWndTrackBackInfo::OnPaint, this);
    Bind(wxEVT_MOTION, &CWndTrackBackInfo::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CWndTrackBackInfo::OnMouseLeave, this);
}

CWndTrackBackInfo::~CWndTrackBackInfo() = default;

void CWndTrackBackInfo::Refresh()
{
    m_highest = 0;
    Repaint();
}

// Unlike Refresh, this asks for no repaint, so the old bars stay on screen until something else
// causes one.
void CWndTrackBackInfo::Reset() { m_highest = 0; }

void CWndTrackBackInfo::SetHighestIndex(int index)
{
    // Only the lower end is limited here. An index past the last point is stored as it is, and
    // BarPositions gets it together with the point count.
    m_highest = std::max(index, 0);
    Repaint();
}

// The qualified name is needed: this class's own Refresh() takes no argument, hides the library's
// and also resets the played position.
void CWndTrackBackInfo::Repaint() { wxWindow::Refresh(false); }

int CWndTrackBackInfo::CountPoints() const
{
    const int count = m_points.count ? m_points.count() : 0;
    // With 500 points and a cap of 200 this gives 200. A negative cap counts as 0, and so does a
    // missing count callback.
    return std::clamp(count, 0, std::max(m_maxPoints, 0));
}

const _VehicleTrack_S* CWndTrackBackInfo::PointAt(int index) const
{
    // The check uses the capped count, so a point beyond the cap is null even though the track
    // still holds it.
    if (index < 0 || index >= CountPoints() || !m_points.point)
        return nullptr;
    return m_points.point(index);
}

CurveGeometry CWndTrackBackInfo::GetGeometry() const
{
    const wxSize size = GetClientSize();
    return ComputeGeometry(0, 0, size.GetWidth(), size.GetHeight());
}

std::optional<int> CWndTrackBackInfo::GetTipPoint() const
{
    // A negative x marks the mouse as outside the window, as at the start and after OnMouseLeave.
    if (m_mouse.x < 0)
        return std::nullopt;
    return TipPoint(GetGeometry(), CountPoints(), m_mouse.x, m_mouse.y);
}

void CWndTrackBackInfo::DrawCurve(wxDC& dc)
{
    const CurveGeometry g = GetGeometry();
    // The plain base curve has no grid lines, titles or bars, and its empty GetTipText makes
    // DrawTip stop before drawing.
    DrawFrame(dc, g, {}, L"", L"");
    DrawTip(dc, g);
}

std::wstring CWndTrackBackInfo::GetTipText(int) { return {}; }

void CWndTrackBackInfo::DrawFrame(wxDC& dc, const CurveGeometry& g, const std::vector<GridLine>& grid,
                                  const std::wstring& title, const std::wstring& centreTitle)
{
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(CurveColour(kBackground)));
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!title.empty())
        dc.DrawText(title, 2, 2);
    if (!centreTitle.empty()) {
        const wxSize extent = dc.GetTextExtent(centreTitle);
        // A 100 pixel text in a 400 pixel window starts at (400 - 100) / 2 = 150.
        dc.DrawText(centreTitle, (size.GetWidth() - extent.GetWidth()) / 2, 2);
    }
    const wxPen grey(CurveColour(kGrid));
    dc.SetPen(grey);
    // DrawLine leaves out its end point, so the + 1 lets the axis reach the base row yb.
    dc.DrawLine(g.x0, g.y0, g.x0, g.yb + 1);
    for (const GridLine& line : grid) {
        dc.DrawLine(g.x0, line.y, g.x0 + g.w, line.y);
        const wxString label = wxString::Format("%d", line.label);
        const wxSize extent = dc.GetTextExtent(label);
        // Labels end 2 pixels left of the axis: with x0 at 30, a 24 pixel label starts at 4. A 40
        // pixel one would start at -12 and is held at 0.
        dc.DrawText(label, std::max(0, g.x0 - 2 - extent.GetWidth()), line.y - extent.GetHeight() / 2);
    }
}

void CWndTrackBackInfo::DrawBars(wxDC& dc, const CurveGeometry& g, const std::function<int(int)>& heightOf)
{
    dc.SetPen(wxPen(CurveColour(kBar)));
    for (const Bar& bar : BarPositions(g, CountPoints(), m_highest)) {
        const int height = heightOf(bar.point);
        // A height of 10 over yb = 100 covers rows 100 to 91, as the end row 90 is not drawn. Zero
        // and negative heights draw nothing.
        if (height > 0)
            dc.DrawLine(bar.x, g.yb, bar.x, g.yb - height);
    }
}

void CWndTrackBackInfo::DrawTip(wxDC& dc, const CurveGeometry& g)
{
    if (m_mouse.x < 0)
        return;
    const std::optional<int> point = TipPoint(g, CountPoints(), m_mouse.x, m_mouse.y);
    if (!point || !PointAt(*point))
        return;
    const wxString text = GetTipText(*point);
    if (text.empty())
        return;
    // The font is set before measuring, because PlaceTip works from the measured size and the text
    // must then be drawn in the same font.
    dc.SetFont(GetFont());
    const wxSize extent = dc.GetTextExtent(text);
    const TipPlace place =
        PlaceTip(m_mouse.x, m_mouse.y, extent.GetWidth(), extent.GetHeight(), GetClientSize().GetWidth());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(text, place.x, place.y);
}

void CWndTrackBackInfo::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    // Declared after the paint DC and so destroyed before it; the memory DC must not outlive the
    // DC it was made from.
    CMemDCEx dc(paint);
    DrawCurve(dc.GetDC());
}

void CWndTrackBackInfo::RepaintAboveBottom()
{
    const wxSize size = GetClientSize();
    // A window 100 pixels high repaints rows 0 to 94. At 5 pixels or less no rows would be left,
    // so nothing is requested.
    if (size.GetHeight() > 5)
        RefreshRect(wxRect(0, 0, size.GetWidth(), size.GetHeight() - 5), false);
}

void CWndTrackBackInfo::OnMouseMove(wxMouseEvent& event)
{
    m_mouse = event.GetPosition();
    RepaintAboveBottom();
    event.Skip();
}

void CWndTrackBackInfo::OnMouseLeave(wxMouseEvent& event)
{
    m_mouse = wxPoint(-1, -1);
    RepaintAboveBottom();
    event.Skip();
}

// ---------------------------------------------------------------- speed
CWndTrackSpeed::CWndTrackSpeed(wxWindow* parent, wxWindowID id, TrackCurvePoints points)
    : CWndTrackBackInfo(parent, id, std::move(points))
{
}

int CWndTrackSpeed::SpeedValue(int index) const
{
    const _VehicleTrack_S* point = PointAt(index);
    // Taking the number from the formatted text ties the bar to the same speed text that the tip
    // prints. A missing point counts as 0.
    return point ? IntegerPart(FormatSpeed2String(point->Gps)) : 0;
}

void CWndTrackSpeed::DrawCurve(wxDC& dc)
{
    const CurveGeometry g = GetGeometry();
    DrawFrame(dc, g, SpeedGrid(g), CurveTitle(20007, SpeedUnitText()), CurveText(63024));
    DrawBars(dc, g, [this, &g](int index) { return SpeedBarHeight(SpeedValue(index), g); });
    DrawTip(dc, g);
}

std::wstring CWndTrackSpeed::GetTipText(int index)
{
    const _VehicleTrack_S* point = PointAt(index);
    if (!point)
        return {};
    return FormatGpsTime(point->Gps.GpsTime) + L" " + FormatSpeed2String(point->Gps);
}

// ----------------------------------------------------------------- fuel
CWndTrackYouliang::CWndTrackYouliang(wxWindow* parent, wxWindowID id, TrackCurvePoints points)
    : CWndTrackBackInfo(parent, id, std::move(points))
{
}

void CWndTrackYouliang::Refresh()
{
    const int count = CountPoints();
    // With fewer than two points the scan is skipped and the earlier maximum stays; Reset is what
    // sets it back to 0.
    if (count > 1) {
        int highest = 0;
        for (int i = 0; i < count; ++i)
            if (const _VehicleTrack_S* point = PointAt(i))
                highest = std::max(highest, FuelOf(point->Gps.uiSpeedFuel));
        m_highestFuel = highest;
    }
    // Comes after the scan: it resets the played position and requests the repaint, which then
    // picks its scale from the new maximum.
    CWndTrackBackInfo::Refresh();
}

void CWndTrackYouliang::Reset()
{
    m_highestFuel = 0;
    CWndTrackBackInfo::Reset();
}

void CWndTrackYouliang::DrawCurve(wxDC& dc)
{
    const CurveGeometry g = GetGeometry();
    // Grid and bars share this one step, so that bar heights match the grid labels.
    const int step = GetScaleStep();
    DrawFrame(dc, g, FuelGrid(g, step), CurveTitle(39665, CurveText(39664)), L"");
    DrawBars(dc, g, [this, &g, step](int index) {
        const _VehicleTrack_S* point = PointAt(index);
        return point ? FuelBarHeight(FuelOf(point->Gps.uiSpeedFuel), g, step) : 0;
    });
    DrawTip(dc, g);
}

std::wstring CWndTrackYouliang::GetTipText(int index)
{
    const _VehicleTrack_S* point = PointAt(index);
    if (!point)
        return {};
    return FormatGpsTime(point->Gps.GpsTime) + L" " + FuelLitres(FuelOf(point->Gps.uiSpeedFuel)) + CurveText(39664);
}
