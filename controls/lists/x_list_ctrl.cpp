/*
 * Paints the rows of a list itself and adds sorting by header click, a tip for the cell under the
 * mouse and copying to the clipboard. Create installs the sort header, so it has to come before
 * columns are inserted. Cell text is the common source: CellText feeds the status colour, the
 * colour swatches, the sort keys, the tips and the copies. The sort column and direction are kept
 * here, read by the compare function and passed on to the header. Lists with LVS_OWNERDATA leave
 * the ordering to a callback instead.
 */
#include "controls/lists/x_list_ctrl.h"

#include "controls/lists/list_sort_rules.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"

#include <wx/clipbrd.h>
#include <wx/dc.h>
#include <wx/utils.h>

namespace {

constexpr int kXListTextMax = 256;

} // namespace

CXListCtrl::CXListCtrl()
{
    // The keys are the very texts SetItemStatus writes, and GetStatusColor looks them up by exact
    // match. Changing a text in one place only would lose its colour.
    m_statusColors = {{L"Normal", 0},
                      {L"Offline", 0},
                      {L"Online", MakeColorRef(0, 153, 0)},
                      {L"Warning", MakeColorRef(255, 0, 0)},
                      {L"ConfirmedWarning", MakeColorRef(237, 35, 235)}};
}

CXListCtrl::CXListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, uint32_t style)
    : CXListCtrl()
{
    Create(parent, id, pos, size, style);
}

CXListCtrl::~CXListCtrl() = default;

bool CXListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, uint32_t style)
{
    if (!CListCtrl::Create(parent, id, pos, size, style))
        return false;
    Setup();
    return true;
}

void CXListCtrl::Setup()
{
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    // The header is replaced before a column exists, so InsertColumnEx can record each heading in
    // it.
    ReplaceHeaderCtrl(new CSortHeaderCtrl(this));
    RecomputeRowHeight();
}

CSortHeaderCtrl* CXListCtrl::GetSortHeader() const
{
    // The result is null when the header is of another kind, which is why the callers test it
    // before use.
    return dynamic_cast<CSortHeaderCtrl*>(GetHeaderCtrl());
}

int CXListCtrl::InsertColumnEx(int column, const wxString& heading, int format, int width, int subItem)
{
    if (auto* header = GetSortHeader())
        header->AddHeading(heading, format);
    return InsertColumn(column, heading, format, width, subItem);
}

void CXListCtrl::SetIdStatusColumns(int idColumn, int statusColumn)
{
    m_idColumn = idColumn;
    m_statusColumn = statusColumn;
}

wxString CXListCtrl::CellText(int item, int subItem) const
{
    // There is room for 256 characters and the terminator. Whatever is cut here is also missing
    // from sort keys, tips and copies.
    wchar_t buffer[kXListTextMax + 1];
    GetItemText(item, subItem, buffer, kXListTextMax + 1);
    return wxString(buffer);
}

int CXListCtrl::GetItemId(int item) const
{
    // The id is parsed from the cell's text: leading spaces, an optional sign, then digits up to
    // the first other character. "  -42x" gives -42, and a text without digits gives 0.
    const std::wstring text = CellText(item, m_idColumn).ToStdWstring();
    long value = 0;
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value < 0x80000000L)
        value = value * 10 + (text[i++] - L'0');
    return static_cast<int>(negative ? -value : value);
}

void CXListCtrl::SetItemId(int item, int value)
{
    SetItemText(item, m_idColumn, wxString::Format("%d", value));
}

void CXListCtrl::SetItemStatus(int item, int kind)
{
    const wchar_t* text = kind == 1 ? L"Online" : kind == 2 ? L"Offline" : kind == 3 ? L"Warning"
                                                : kind == 4 ? L"ConfirmedWarning"
                                                            : L"Normal";
    SetItemText(item, m_statusColumn, text);
}

void CXListCtrl::SetItemWarning(int item, bool flag)
{
    SetItemText(item, m_statusColumn, flag ? L"Warning" : L"");
    // The whole row is redrawn, not just the status cell, because the status colours the text of
    // the other cells too.
    RedrawItems(item, item);
}

void CXListCtrl::SetStatusTextColor(const wxString& text, COLORREF color)
{
    // Adds a new status text or replaces the colour of a known one. No repaint is asked for, so
    // the change shows when the rows are next drawn.
    m_statusColors[text.ToStdWstring()] = color;
}

COLORREF CXListCtrl::GetStatusColor(int item) const
{
    const auto it = m_statusColors.find(CellText(item, m_statusColumn).ToStdWstring());
    // A text not in the table gets 0, which is black.
    return it == m_statusColors.end() ? 0 : it->second;
}

void CXListCtrl::AddColorColumn(int column)
{
    // In such a column DrawItem reads the cell's text as a colour and fills the cell with it.
    m_colorColumns.insert(column);
}

void CXListCtrl::SetRowBrushes(COLORREF even, COLORREF odd)
{
    m_evenColor = even;
    m_oddColor = odd;
    Refresh(false);
}

void CXListCtrl::SetBkBrush(COLORREF color)
{
    // Despite the name, this colour fills selected rows; the list's background comes from the even
    // and odd row colours.
    m_selColor = color;
    Refresh(false);
}

void CXListCtrl::SetHeaderColors(COLORREF top, COLORREF bottom)
{
    if (auto* header = GetSortHeader())
        header->SetColors(top, bottom);
}

void CXListCtrl::SetHeaderSortColors(COLORREF top, COLORREF bottom)
{
    if (auto* header = GetSortHeader())
        header->SetSortColors(top, bottom);
}

void CXListCtrl::SetHeaderTextColor(COLORREF color)
{
    if (auto* header = GetSortHeader())
        header->SetTextColor(color);
}

void CXListCtrl::ShowHeaderCheckBox(bool show)
{
    if (auto* header = GetSortHeader())
        header->ShowCheckBox(show);
}

bool CXListCtrl::IsHeaderCheckBoxShown() const
{
    const auto* header = GetSortHeader();
    return header && header->IsCheckBoxShown();
}

void CXListCtrl::SetHeaderCheck(bool check)
{
    if (auto* header = GetSortHeader())
        header->SetCheck(check);
}

bool CXListCtrl::GetHeaderCheck() const
{
    const auto* header = GetSortHeader();
    return header && header->GetCheck();
}

void CXListCtrl::SetVirtualSortHandler(void* owner, VirtualSortCallback callback)
{
    m_sortOwner = owner;
    m_sortCallback = callback;
}

void CXListCtrl::HideHorizontalScrollBar(bool hide)
{
    m_hideHScroll = hide;
    SetHorizontalScrollBarHidden(hide);
}

int CXListCtrl::GetItemDataV(int item)
{
    return static_cast<int>(GetItemData(item));
}

int CXListCtrl::GetItemTextV(int item, int subItem, wchar_t* buffer, int capacity)
{
    return GetItemText(item, subItem, buffer, capacity);
}

// ------------------------------------------------------------------ sorting
void CXListCtrl::OnColumnClick(int column)
{
    if (!m_sortOnClick)
        return;
    // Clicking the sorted column turns the direction round; another column takes over the present
    // direction. After column 2 was sorted descending, a click on column 4 sorts that descending
    // too.
    const bool ascending = column == m_sortColumn ? !m_ascending : m_ascending;
    if (GetStyle() & LVS_OWNERDATA) {
        // The callback does the ordering and reports success by a non-zero result. On zero, or
        // without both a callback and an owner, the sort state and the header's triangle stay as
        // they were.
        if (m_sortCallback && m_sortOwner && m_sortCallback(this, column, ascending, m_sortOwner) != 0) {
            Refresh(false);
            m_sortColumn = column;
            m_ascending = ascending;
            if (auto* header = GetSortHeader())
                header->SetSortImage(column, ascending);
        }
        return;
    }
    SortColumn(column, ascending);
}

void CXListCtrl::SortColumn(int column, bool ascending)
{
    // The compare reads rows by the index in their item data: set it here, so
    // a direct or repeated sort does not read the rows of an earlier order.
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemData(i, i);
    // Both fields must be set before SortItems, as CompareRows reads the column and direction from
    // the list.
    m_sortColumn = column;
    m_ascending = ascending;
    if (auto* header = GetSortHeader())
        header->SetSortImage(column, ascending);
    SortItems(&CXListCtrl::CompareRows, reinterpret_cast<LPARAM>(this));
}

void CXListCtrl::ReSort()
{
    // A negative column means there is no sort to repeat. The order of an owner-data list belongs
    // to its callback, so it is left alone.
    if (m_sortColumn < 0 || (GetStyle() & LVS_OWNERDATA))
        return;
    SortColumn(m_sortColumn, m_ascending);
}

int CXListCtrl::CompareRows(LPARAM a, LPARAM b, LPARAM list)
{
    // The function is static, so the list comes in through the third argument. The first two are
    // the item data set in SortColumn, used as row indices to fetch the texts.
    const auto* self = reinterpret_cast<const CXListCtrl*>(list);
    const std::wstring ta = self->CellText(static_cast<int>(a), self->m_sortColumn).ToStdWstring();
    const std::wstring tb = self->CellText(static_cast<int>(b), self->m_sortColumn).ToStdWstring();
    // The direction is handed to the rule instead of negating its result here.
    return CompareSortTexts(ta, tb, self->m_ascending);
}

// ----------------------------------------------------------------- painting
bool CXListCtrl::OnEraseRows(wxDC& dc)
{
    const wxSize client = GetClientSize();
    FillRectColor(dc, wxRect(0, 0, client.x, client.y), m_oddColor);
    const wxRect rows = GetRowsRect();
    const int height = GetItemHeight();
    // The loop runs one row past the full page to cover a row cut off at the bottom, and it does
    // not stop at the last item, so the stripes go on through the empty area.
    for (int k = 0; k <= GetCountPerPage(); ++k) {
        const int i = GetTopIndex() + k;
        // The stripe follows the item index and not the position on screen. With item 3 at the top
        // the first stripe is odd, matching what DrawItem paints for that row after scrolling.
        FillRectColor(dc, wxRect(0, rows.y + k * height, client.x, height), (i % 2) ? m_oddColor : m_evenColor);
    }
    return true;
}

LRESULT CXListCtrl::OnCustomDraw(NMLVCustomDraw& cd)
{
    // The per-item stage is only sent when this first stage asks for it.
    if (cd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (cd.dwDrawStage == CDDS_ITEMPREPAINT) {
        cd.clrText = GetStatusColor(cd.dwItem);
        cd.clrTextBk = (cd.dwItem % 2) ? MakeColorRef(0, 255, 200) : MakeColorRef(255, 0, 255);
    }
    return CDRF_DODEFAULT;
}

void CXListCtrl::DrawItem(DrawItemInfo& info)
{
    wxDC& dc = *info.dc;
    const int item = info.itemID;
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    const COLORREF statusColor = GetStatusColor(item);
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int imageWidth = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        wxRect label;
        if (!GetSubItemRect(item, c, LVIR_LABEL, label))
            continue;
        // The label of column 0 starts after the icon, so its width is reset to end at the
        // column's edge. For a column 150 wide and a label starting 24 into the row it becomes
        // 126.
        if (c == 0)
            label.width = GetColumnWidth(0) - (label.x - info.rcItem.x);
        const bool colorColumn = m_colorColumns.count(c) != 0;
        const wxString text = CellText(item, c);
        const COLORREF cellColor = colorColumn ? ParseSwatchColor(text.ToStdWstring()) : 0;

        wxRect back = label;
        if (c == 0) {
            // The fill starts 20 pixels left of the label to cover the icon's area as well.
            back.x -= 20;
            back.width += 20;
        }
        // A colour column comes first, so its swatch stays visible in a selected row; then the
        // selection, then the stripe.
        COLORREF fill = colorColumn ? cellColor : selected ? m_selColor : (item % 2) ? m_oddColor : m_evenColor;
        FillRectColor(dc, back, fill);

        if (font.IsOk())
            dc.SetFont(font);
        wxRect moved = label;
        // The text is lowered by a quarter of the spare height, the same rule the sort header
        // uses. The font must already be set for the measurement to hold.
        moved.Offset(1, (label.height - dc.GetCharHeight()) / 4);
        // In a colour column the text gets the colour of the fill, so only the swatch is seen.
        const COLORREF textColor = colorColumn ? cellColor : statusColor;

        if (c == 0) {
            CImageList* images = GetImageList(LVSIL_SMALL);
            LVItem lv;
            lv.mask = LVIF_IMAGE;
            lv.item = item;
            GetItem(lv);
            wxRect icon;
            // The index is checked against the list before drawing. Without an icon imageWidth
            // stays 0, and DrawCheckCell then leaves no gap for one.
            if (images && lv.image >= 0 && lv.image < images->GetImageCount() && GetItemRect(item, icon, LVIR_ICON)) {
                images->Draw(dc, lv.image, icon.GetTopLeft());
                imageWidth = images->GetImageSize().x;
            }
        }
        if (c == 0 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) {
            // With check boxes on, column 0 is drawn entirely by DrawCheckCell, which takes the
            // row's item data as the check state. The continue keeps the text from being drawn
            // twice.
            DrawCheckCell(dc, item, info.rcItem, GetItemDataV(item), imageWidth, textColor);
            continue;
        }
        moved.x += 3;
        moved.width -= 3;
        dc.SetTextForeground(ToWxColour(textColor));
        wxDCClipper clip(dc, back);
        dc.DrawLabel(text, moved, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}

void CXListCtrl::DrawCheckCell(wxDC& dc, int item, const wxRect& r, int state, int imageWidth, COLORREF textColor)
{
    const int h = r.height;
    // The box leaves 2 pixels above and below: a row 20 high gets a box of 16.
    const int side = h - 4;
    int left = r.x + 6;
    const wxString text = CellText(item, 0);
    if (text.empty())
        left = (r.width / 2) + r.x - (side / 2) - 1;
    const wxRect box(left, r.y + 2, side, side);
    DrawCheckBoxColor(dc, box, m_checkFill, m_checkFrame);
    if (state == 1)
        DrawCheckMarkColor(dc, box, kStatusCheckMark);
    if (!text.empty()) {
        // The text starts after the box, the icon and a gap of 8. With the row at x 0, a height of
        // 20 and an icon 16 wide, that is 22 + 16 + 8 = 46. The width is held at 0 or more for a
        // row that ends before that point.
        const int x = box.GetRight() + 1 + imageWidth + 8;
        const wxRect rect(x, r.y, std::max(0, r.GetRight() + 1 - x), r.height);
        dc.SetTextForeground(ToWxColour(textColor));
        wxDCClipper clip(dc, rect);
        dc.DrawLabel(text, rect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}

// ----------------------------------------------------------------- tooltips
void CXListCtrl::EnsureTips()
{
    // The tip is attached once, on the first mouse move that finds a window handle. EnableTips
    // then applies a choice made before the tip existed.
    if (!GetHandle() || m_tip.IsCreated())
        return;
    if (m_tip.Create(this))
        EnableTips(m_tipsOn);
}

bool CXListCtrl::EnableTips(bool enable)
{
    // The choice is stored even without a tip, so EnsureTips can apply it later.
    m_tipsOn = enable;
    if (m_tip.IsCreated()) {
        m_tip.Activate(enable);
        if (enable)
            m_tip.SetInitialDelay(0);
    }
    return m_tipsOn;
}

void CXListCtrl::OnMouseMoveEvent(wxMouseEvent& event)
{
    EnsureTips();
    if (m_tip.IsCreated() && m_tipsOn) {
        LVHitTestInfo hit;
        hit.pt = event.GetPosition();
        SubItemHitTest(hit);
        // The tip changes only when the mouse enters another cell, so moving within one cell does
        // not set it again. Off the rows the text is emptied, which removes the tip.
        if (hit.item != m_hoverItem || hit.subItem != m_hoverSubItem) {
            m_hoverItem = hit.item;
            m_hoverSubItem = hit.subItem;
            m_tip.UpdateTipText(hit.item >= 0 ? CellText(hit.item, hit.subItem) : wxString());
            m_tip.Update();
        }
    }
    CListCtrl::OnMouseMoveEvent(event);
}

void CXListCtrl::OnDestroyList()
{
    // The tip holds a plain pointer to this window, so it must let go while the window still
    // exists.
    m_tip.Destroy();
}

// --------------------------------------------------------------------- copy
bool CXListCtrl::CopyCellOrRow(const wxPoint& pt, bool ctrl, bool shift)
{
    if (!ctrl)
        return false;
    LVHitTestInfo hit;
    hit.pt = pt;
    // The cell is the one under the given point, not the selected one.
    SubItemHitTest(hit);
    if (hit.item < 0 || hit.subItem < 0)
        return false;
    wxString text;
    if (shift) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            LVColumn col;
            col.mask = LVCF_WIDTH | LVCF_TEXT;
            GetColumn(c, col);
            // Columns of zero width are left out of the copied row. The others give one line each:
            // a column "ID" holding 7 becomes "ID:7" and a line break.
            if (col.cx == 0)
                continue;
            text += col.text + ":" + CellText(hit.item, c) + "\r\n";
        }
    } else {
        text = CellText(hit.item, hit.subItem);
    }
    if (text.empty())
        return false;
    if (!wxTheClipboard->Open())
        return false;
    // The clipboard takes ownership of the data object, so it is not deleted here. Close must
    // follow whether or not SetData succeeded, hence the stored result.
    const bool set = wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    if (!set)
        return false;
    // The tip now serves as confirmation. It stays until the mouse reaches another cell, because
    // only a cell change rewrites the text.
    m_tip.UpdateTipText(shift ? wxString(L"复制一行数据 完成") : wxString(L"复制单元格数据 完成"));
    m_tip.Update();
    return true;
}

void CXListCtrl::OnKeyDownEvent(wxKeyEvent& event)
{
    // wxWidgets reports letter keys in upper case here, with or without Shift. Ctrl is tested
    // inside CopyCellOrRow, and the base class gets the key whether or not something was copied.
    if (event.GetKeyCode() == 'C')
        CopyCellOrRow(ScreenToClient(wxGetMousePosition()), event.ControlDown(), event.ShiftDown());
    CListCtrl::OnKeyDownEvent(event);
}
