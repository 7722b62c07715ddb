/*
 * Lets the user mark a rectangle of grid cells on a picture by dragging with the left button. The
 * mouse handlers only record points and flags and ask for a repaint; DrawOverlay then rebuilds
 * m_grid from the client rectangle and picks from the flags what goes over the picture. Hit tests
 * and cell conversions therefore work on the grid of the last paint. The hand-over of a selection
 * to the parent also happens while painting, not on the release itself.
 */
#include "controls/pictures/st_picture_ex.h"

#include "controls/skin/draw_helpers.h"

#include <wx/dc.h>

CStPictureEx::CStPictureEx() = default;

CStPictureEx::CStPictureEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    Create(parent, id, pos, size, style);
}

bool CStPictureEx::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                          long style)
{
    if (!CStPicture::Create(parent, id, pos, size, style))
        return false;
    Init();
    return true;
}

void CStPictureEx::Init()
{
    Bind(wxEVT_LEFT_DOWN, &CStPictureEx::HandleLeftDown, this);
    // The second press of a fast pair arrives as a double click instead of a left-down, so without
    // this binding that press would leave m_ptPress at the older point.
    Bind(wxEVT_LEFT_DCLICK, &CStPictureEx::HandleLeftDown, this);
    Bind(wxEVT_MOTION, &CStPictureEx::HandleMotion, this);
    Bind(wxEVT_LEFT_UP, &CStPictureEx::HandleLeftUp, this);
}

void CStPictureEx::ShowGrid()
{
    m_bOverlay = true;
    Refresh(false);
}

void CStPictureEx::SkipOverlayOnce()
{
    m_bSkipOnce = true;
    Refresh();
}

bool CStPictureEx::IsPointInGrid(const wxPoint& point) const
{
    return IsPointInGridArea(m_grid, point);
}

CGridRegionOwner* CStPictureEx::Owner() const
{
    // Null when the parent does not implement CGridRegionOwner; callers test for that and fall
    // back to painting the selection here.
    return dynamic_cast<CGridRegionOwner*>(GetParent());
}

void CStPictureEx::DrawOverlay(wxDC& dc, int left, int top, int right, int bottom)
{
    m_grid = MakePictureGrid(left, top, right, bottom, m_nRows, m_nColumns);
    for (const wxRect& band : GridLineBands(m_grid))
        FillRectColor(dc, band, kGridColor);

    // Tested after the grid lines are drawn, so the skipped paint still shows the grid; the flag
    // is used up by this one call.
    if (m_bSkipOnce) {
        m_bSkipOnce = false;
        return;
    }
    if (!m_bOverlay)
        return;

    CGridRegionOwner* owner = Owner();
    // A running drag comes before a committed selection, so the old selection is not filled while
    // a new rectangle is being pulled.
    if (m_bMoved) {
        if (!IsPointInGrid(m_ptPress) && !IsPointInGrid(m_ptDrag))
            return;
        if (owner && !owner->IsStrategyDone())
            owner->DrawRegionOverlay(dc);
        const wxBrush oldBrush = dc.GetBrush();
        const wxPen oldPen = dc.GetPen();
        wxPen pen(ToWxColour(kDragColor), 1, wxPENSTYLE_USER_DASH);
        // Static because wxPen keeps the pointer to the dashes and does not copy them.
        static const wxDash dashDotDot[] = {9, 3, 3, 3, 3, 3};
        pen.SetDashes(6, dashDotDot);
        dc.SetPen(pen);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The two corners may come in either order and both count as inside: a drag from (10, 10)
        // to (4, 6) gives x 4, y 6, width 7, height 5.
        const wxRect drag(m_ptPress, m_ptDrag);
        dc.DrawRectangle(drag);
        dc.SetPen(oldPen);
        dc.SetBrush(oldBrush);
        return;
    }
    if (m_bCommitted && DrawSelection(dc, owner))
        return;
    if (owner)
        owner->DrawRegionOverlay(dc);
}

bool CStPictureEx::DrawSelection(wxDC& dc, CGridRegionOwner* owner)
{
    if (owner && !owner->IsStrategyDone()) {
        if (!m_bHandedOver) {
            // Set before the call, so a paint triggered from within UpdateRegionFromRect cannot
            // hand the same selection over again.
            m_bHandedOver = true;
            owner->UpdateRegionFromRect(SelectionCellRect(m_grid, m_ptStart, m_ptEnd));
        }
        return false;
    }
    m_selected = SelectedCellRange(m_grid, m_ptStart, m_ptEnd);
    const wxRect rect = CellRangeRect(m_grid, m_selected);
    if (!rect.IsEmpty())
        FillRectColor(dc, rect, kSelectionColor);
    return true;
}

void CStPictureEx::HandleLeftDown(wxMouseEvent& event)
{
    m_ptPress = event.GetPosition();
    m_bButtonDown = true;
    event.Skip();
}

void CStPictureEx::HandleMotion(wxMouseEvent& event)
{
    if (m_bButtonDown) {
        m_ptDrag = event.GetPosition();
        m_bMoved = true;
        Refresh();
    }
    event.Skip();
}

void CStPictureEx::HandleLeftUp(wxMouseEvent& event)
{
    const wxPoint release = event.GetPosition();
    // One end inside the inner area is enough. m_bMoved is not asked for, so a plain click there
    // commits too.
    if (!IsPointInGrid(m_ptPress) && !IsPointInGrid(release)) {
        m_bButtonDown = false;
        // The drag is over too: left set, every later paint would stop at
        // the drag test and hide the selection and the owner's areas.
        if (m_bMoved) {
            m_bMoved = false;
            Refresh();
        }
    } else {
        m_ptStart = m_ptPress;
        m_ptEnd = release;
        m_bButtonDown = false;
        m_bMoved = false;
        m_bCommitted = true;
        m_bHandedOver = false;
        Refresh();
    }
    event.Skip();
}
