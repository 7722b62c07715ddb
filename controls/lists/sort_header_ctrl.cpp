/*
 * Keeps its own list of headings, the sort state and the check state, and paints the whole header
 * from them. The setters defined here store a value and ask for a repaint; OnPaintHeader reads the
 * stored state when that repaint comes. Headings live apart from the header items and are looked
 * up by item index, so the two must be filled in the same order. Serialize carries only the column
 * widths, not the sort or check state.
 */
#include "controls/lists/sort_header_ctrl.h"

#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"

#include <vector>

#include <wx/dc.h>
#include <wx/dcclient.h>

CSortHeaderCtrl::CSortHeaderCtrl() = default;

CSortHeaderCtrl::CSortHeaderCtrl(wxWindow* parent, wxWindowID id) : CHeaderCtrl(parent, id) {}

void CSortHeaderCtrl::AddHeading(const wxString& heading, int format)
{
    m_headings.push_back(heading);
    const int justify = format & LVCFMT_JUSTIFYMASK;
    // The string starts as "1" and gains one digit per heading: 0 for left, 2 for right, 1 for
    // anything else. After a left and then a right column it reads "102", so the code of column i
    // is at position i + 1.
    m_alignCodes += justify == LVCFMT_LEFT ? "0" : justify == LVCFMT_RIGHT ? "2" : "1";
}

bool CSortHeaderCtrl::GetHeading(int index, wxString& heading) const
{
    // A column without a recorded heading is refused rather than read past the array.
    if (index < 0 || index >= GetHeadingCount())
        return false;
    heading = m_headings[static_cast<size_t>(index)];
    return true;
}

void CSortHeaderCtrl::SetSortImage(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    HDItem item;
    item.mask = HDI_FORMAT;
    // The present format is read first so that its other bits survive the write. The painter finds
    // the sorted column by m_sortColumn, not by this flag.
    if (GetItem(column, item)) {
        item.fmt |= HDF_OWNERDRAW;
        SetItem(column, item);
    }
    Refresh(false);
}

void CSortHeaderCtrl::SetColors(COLORREF top, COLORREF bottom)
{
    m_normalTop = top;
    m_normalBottom = bottom;
    Refresh(false);
}

void CSortHeaderCtrl::SetSortColors(COLORREF top, COLORREF bottom)
{
    m_sortTop = top;
    m_sortBottom = bottom;
    Refresh(false);
}

void CSortHeaderCtrl::ShowCheckBox(bool show)
{
    m_showCheck = show;
    Refresh(false);
}

void CSortHeaderCtrl::SetCheck(bool check)
{
    m_check = check;
    Refresh(false);
}

void CSortHeaderCtrl::Serialize(CByteArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(GetItemCount());
        for (int i = 0; i < GetItemCount(); ++i) {
            HDItem item;
            item.mask = HDI_WIDTH;
            GetItem(i, item);
            ar.WriteInt(item.cxy);
        }
        return;
    }
    // The stored widths come from a file: all of them are read before any is
    // applied, so a cut record changes nothing, and each is kept in range.
    int32_t count = 0;
    // The count is compared before the vector is sized, so a wrong count from the file cannot
    // drive the allocation.
    if (!ar.ReadInt(count) || count != GetItemCount())
        return;
    std::vector<int32_t> widths(static_cast<size_t>(count));
    for (int32_t& width : widths) {
        if (!ar.ReadInt(width))
            return;
    }
    for (int i = 0; i < count; ++i) {
        HDItem item;
        item.mask = HDI_WIDTH;
        item.cxy = ClampItemWidth(widths[static_cast<size_t>(i)]);
        SetItem(i, item);
    }
    // The list is told once, after the last width is in place, and not once per column.
    if (auto* list = GetOwnerList())
        list->NotifyHeaderWidthChanged(-1);
}

void CSortHeaderCtrl::DrawHeadingText(wxDC& dc, int index, const wxRect& rect, int leftInset)
{
    wxString heading;
    if (!GetHeading(index, heading))
        return;
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    if (font.IsOk())
        dc.SetFont(font);
    // The height is measured after the font is set, as it depends on it. The rectangle is moved
    // down by a quarter of the spare height before the label is centred in it: with a height of 26
    // and a font height of 14 it moves by 3.
    const int fontHeight = dc.GetCharHeight();
    wxRect text(rect.x + leftInset + 1, rect.y + (rect.height - fontHeight) / 4, rect.width - leftInset, rect.height);
    dc.SetTextForeground(ToWxColour(m_textColor));
    wxDCClipper clip(dc, rect);
    dc.DrawLabel(heading, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CSortHeaderCtrl::OnPaintHeader(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int count = GetItemCount();
    int lastRight = 0;
    for (int i = 0; i < count; ++i) {
        wxRect rect;
        GetItemRect(i, rect);
        // GetRight is the last pixel inside the rectangle, so adding 1 gives the exclusive edge.
        // With no columns lastRight stays 0 and the final fill covers the whole header.
        lastRight = rect.GetRight() + 1;
        FillGradientV(dc, rect, m_normalTop, m_normalBottom);
        if (i == m_sortColumn) {
            FillGradientV(dc, rect, m_sortTop, m_sortBottom);
            const int right = rect.GetRight() + 1;
            const int top = rect.y;
            wxPoint tri[3];
            // Ascending puts the base below the tip, so the triangle points up. For an item at x
            // 0, y 0 and width 100 the corners are (90, 11), (96, 11) and (93, 6).
            if (m_ascending) {
                tri[0] = wxPoint(right - 10, top + 11);
                tri[1] = wxPoint(right - 4, top + 11);
                tri[2] = wxPoint(right - 7, top + 6);
            } else {
                tri[0] = wxPoint(right - 10, top + 6);
                tri[1] = wxPoint(right - 4, top + 6);
                tri[2] = wxPoint(right - 7, top + 11);
            }
            dc.SetPen(wxPen(ToWxColour(m_arrowColor)));
            dc.SetBrush(wxBrush(ToWxColour(m_arrowColor)));
            dc.DrawPolygon(3, tri);
        }
        // The frames are widened so that a right edge falls on or past the next item's first
        // pixel, where the next pass paints over it and neighbours do not show a double line. An
        // item at 100 with width 50 is framed up to pixel 151 while the next starts at 150. The
        // last item keeps its width, so its right edge stays visible.
        if (i == 0) {
            rect.x -= 1;
            rect.width += 2;
            if (m_showCheck) {
                // The height is not grown here because DrawCheckHeading does that for its own
                // frame.
                DrawCheckHeading(dc, rect);
                continue;
            }
        } else if (i != count - 1) {
            rect.width += 2;
        }
        rect.y -= 1;
        rect.height += 2;
        FrameRectColor(dc, rect, m_frameColor);
        DrawHeadingText(dc, i, rect, 6);
    }
    if (lastRight < client.x)
        FillGradientV(dc, wxRect(lastRight, 0, client.x - lastRight, client.y), MakeColorRef(225, 225, 225),
                      MakeColorRef(255, 255, 255));
}

void CSortHeaderCtrl::DrawCheckHeading(wxDC& dc, const wxRect& r)
{
    const int h = r.height;
    // left R.left+5, top R.top+7, right R.left+h-5, bottom R.bottom-3 (exclusive edges)
    const wxRect box(r.x + 5, r.y + 7, h - 10, (r.y + h - 3) - (r.y + 7));
    DrawCheckBoxColor(dc, box, m_checkFill, m_checkFrame);
    if (m_check)
        DrawCheckMarkColor(dc, box, kStatusCheckMark);
    wxRect frame = r;
    frame.y -= 1;
    frame.height += 2;
    FrameRectColor(dc, frame, m_frameColor);
    DrawHeadingText(dc, 0, frame, box.width + 8);
}
