// The multi-column list's header: items with check boxes, bitmaps and texts.
#include "controls/lists/x_header_ctrl.h"

#include "controls/skin/draw_helpers.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

// FullItemWidth and DrawImage share this side, so the measured width matches what is painted.
constexpr int kHeaderCheckSide = 13;

COLORREF HeaderSysColor(wxSystemColour which)
{
    return FromWxColour(wxSystemSettings::GetColour(which));
}

} // namespace

CXHeaderCtrl::CXHeaderCtrl()
{
    Init();
}

CXHeaderCtrl::CXHeaderCtrl(wxWindow* parent, wxWindowID id) : CHeaderCtrl(parent, id)
{
    Init();
}

void CXHeaderCtrl::Init()
{
    ReloadSystemColors();
    // The colours are cached, so they must be read again when the system scheme changes. Skip lets
    // other handlers see the event too.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ReloadSystemColors();
        Refresh(false);
        e.Skip();
    });
}

void CXHeaderCtrl::ReloadSystemColors()
{
    m_highlight = HeaderSysColor(wxSYS_COLOUR_3DHIGHLIGHT);
    m_shadow = HeaderSysColor(wxSYS_COLOUR_3DSHADOW);
    m_face = HeaderSysColor(wxSYS_COLOUR_3DFACE);
    // This also replaces a colour given earlier through SetTextColor.
    m_textColor = HeaderSysColor(wxSYS_COLOUR_BTNTEXT);
}

void CXHeaderCtrl::SetImageListEx(CImageList* images)
{
    // A null or empty list leaves the recorded size as it was.
    if (images && images->GetImageCount() > 0) {
        m_imageWidth = images->GetImageSize().x;
        m_imageHeight = images->GetImageSize().y;
    }
    SetImageList(images);
}

void CXHeaderCtrl::DrawItem(HeaderDrawInfo& /*info*/)
{
}

void CXHeaderCtrl::OnPaintHeader(wxDC& dc)
{
    const wxSize client = GetClientSize();
    FillRectColor(dc, wxRect(0, 0, client.x, client.y), m_face);
    dc.SetFont(GetFont());
    dc.SetTextBackground(ToWxColour(m_face));
    dc.SetTextForeground(ToWxColour(m_textColor));
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        // The loop runs over display positions, and OrderToIndex turns each into an item index.
        // The divider test below therefore uses i, so the item shown last has no divider whatever
        // its index.
        const int index = OrderToIndex(i);
        HDItem item;
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        wxRect rect;
        if (!GetItem(index, item) || !GetItemRect(index, rect))
            continue;
        if (item.text.length() > 160)
            item.text.Truncate(160);
        if (item.fmt & HDF_OWNERDRAW) {
            HeaderDrawInfo info;
            info.dc = &dc;
            info.itemID = index;
            info.rcItem = rect;
            DrawItem(info);
        } else {
            wxRect inner = rect;
            // The spacing is taken off both sides, as FullItemWidth counts it: an item 100 wide
            // with spacing 6 leaves 88 to draw in.
            inner.x += m_spacing;
            inner.width -= 2 * m_spacing;
            DrawHeaderItem(dc, inner, item);
        }
        if (i < count - 1) {
            // The divider is a shadow line on the item's last pixel column and a highlight line on
            // the first one after it. The highlight survives because the background is filled once
            // before the loop, not per item.
            const int right = rect.GetRight() + 1;
            DrawLineColor(dc, wxPoint(right - 1, rect.y + 2), wxPoint(right - 1, rect.GetBottom() + 1 - 2), m_shadow);
            DrawLineColor(dc, wxPoint(right, rect.y + 2), wxPoint(right, rect.GetBottom() + 1 - 2), m_highlight);
        }
    }
    const int total = GetTotalWidth() - GetScrollX();
    if (GetTotalWidth() > 0) {
        // The border ends with the columns or the window, whichever comes first: a total of 300
        // scrolled by 50 in a client width of 400 gives 250.
        const int w = std::min(total, client.x);
        DrawLineColor(dc, wxPoint(0, 0), wxPoint(w, 0), m_highlight);
        DrawLineColor(dc, wxPoint(0, 0), wxPoint(0, client.y), m_highlight);
        DrawLineColor(dc, wxPoint(0, client.y - 1), wxPoint(w, client.y - 1), m_shadow);
        DrawLineColor(dc, wxPoint(w - 1, 0), wxPoint(w - 1, client.y), m_shadow);
    }
}

int CXHeaderCtrl::FullItemWidth(int index) const
{
    HDItem item;
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    if (!GetItem(index, item))
        return 0;
    // The sum mirrors the room DrawHeaderItem uses up. With spacing 6, a check box of 13 and text
    // 40 wide it is 12 + 19 + 40 = 71; painting then takes off 12 and 19 and leaves exactly 40 for
    // the text.
    int width = 2 * m_spacing;
    if (item.image != 0)
        width += (GetImageList() ? m_imageWidth : kHeaderCheckSide) + m_spacing;
    if ((item.fmt & HDF_BITMAP) && item.bitmap.IsOk())
        width += item.bitmap.GetWidth() + m_spacing;
    if (!item.text.empty() && (item.fmt & HDF_STRING)) {
        // wxClientDC wants a non-const window; it is used here only to measure.
        wxClientDC dc(const_cast<CXHeaderCtrl*>(this));
        dc.SetFont(GetFont());
        width += dc.GetTextExtent(item.text).x;
    }
    return width;
}

void CXHeaderCtrl::DrawHeaderItem(wxDC& dc, const wxRect& rect, const HDItem& item)
{
    wxRect rest = rect;
    // The image takes its room from the left, then the bitmap from the right, and the text gets
    // what remains. A bitmap that does not fit returns 0, which leaves its room to the text. If
    // the image uses up the width, the later steps see a width of zero or less and draw nothing.
    const int image = DrawImage(dc, rest, item, false);
    if (image > 0) {
        rest.x += image + m_spacing;
        rest.width -= image + m_spacing;
    }
    if (item.fmt & HDF_BITMAP) {
        const int bitmap = DrawBitmap(dc, rest, item);
        if (bitmap > 0)
            rest.width -= bitmap + m_spacing;
    }
    DrawText(dc, rest, item);
}

int CXHeaderCtrl::DrawImage(wxDC& dc, const wxRect& rect, const HDItem& item, bool right)
{
    if (item.image == 0 || rect.width <= 0 || rect.height <= 0)
        return 0;
    if (CImageList* images = GetImageList()) {
        const int x = right ? rect.GetRight() + 1 - m_imageWidth : rect.x;
        // This centres the image vertically: a height of 20 from y 0 and an image 16 high give 10
        // - 8 = 2.
        const int y = (rect.y + rect.GetBottom() + 1) / 2 - (m_imageHeight + 1) / 2;
        wxDCClipper clip(dc, wxRect(rect.x, rect.y, rect.width, rect.height));
        images->Draw(dc, item.image, wxPoint(x, y));
        return m_imageWidth;
    }
    const wxRect box(rect.x, rect.y + (rect.height - kHeaderCheckSide) / 2, kHeaderCheckSide, kHeaderCheckSide);
    DrawCheckBoxColor(dc, box, HeaderSysColor(wxSYS_COLOUR_WINDOW), MakeColorRef(51, 102, 153));
    const COLORREF mark = MakeColorRef(51, 153, 51);
    if (item.image == 2) {
        DrawCheckMarkColor(dc, box, mark);
    } else if (item.image == 3) {
        // Seven rows, 3 to 9, leave three pixels free above and below in the 13 pixel box.
        for (int y = box.y + 3; y <= box.y + 9; ++y)
            DrawLineColor(dc, wxPoint(box.x + 2, y), wxPoint(box.x + 9, y), mark);
    }
    return kHeaderCheckSide;
}

int CXHeaderCtrl::DrawBitmap(wxDC& dc, const wxRect& rect, const HDItem& item)
{
    if (!item.bitmap.IsOk() || rect.width < item.bitmap.GetWidth())
        return 0;
    const int x = rect.GetRight() + 1 - item.bitmap.GetWidth();
    const int y = rect.y + (rect.height - item.bitmap.GetHeight()) / 2;
    dc.DrawBitmap(item.bitmap, x, y, false);
    return item.bitmap.GetWidth();
}

int CXHeaderCtrl::DrawText(wxDC& dc, const wxRect& rect, const HDItem& item)
{
    if (rect.width <= 0 || item.text.empty() || !(item.fmt & HDF_STRING))
        return 0;
    int align = wxALIGN_LEFT;
    // The marker for "not set" is -1 because wxALIGN_LEFT is 0 and so a real choice.
    if (m_textFormat != -1)
        align = m_textFormat;
    else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        align = wxALIGN_CENTER_HORIZONTAL;
    else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        align = wxALIGN_RIGHT;
    dc.SetTextForeground(ToWxColour(m_textColor));
    // The text is cut using the font selected in dc, which OnPaintHeader sets before the items are
    // drawn.
    const wxString shown = wxControl::Ellipsize(item.text, dc, wxELLIPSIZE_END, rect.width);
    wxDCClipper clip(dc, rect);
    dc.DrawLabel(shown, rect, align | wxALIGN_CENTER_VERTICAL);
    return rect.width;
}
