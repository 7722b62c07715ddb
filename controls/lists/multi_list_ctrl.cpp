/*
 * Makes the report list a grid whose cells can hold a check box, a drop-down or an in-place edit.
 * Each row's item data is a key into m_records, which holds the row's cells, while the texts stay
 * in the base list. HandleLeftDown decides what a click does to a cell. The editors answer with
 * numbered messages handled in Setup and, for the drop-down, finished in OnTimerTick; both paths
 * store the text, mark changes and tell the parent. The open editors are known by row number, so
 * inserting or removing rows has to adjust or end them.
 */
#include "controls/lists/multi_list_ctrl.h"

#include "controls/lists/sort_header_ctrl.h"
#include "controls/skin/draw_helpers.h"
#include "controls/window/messaging.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

namespace {

COLORREF MultiSysColor(wxSystemColour which)
{
    return FromWxColour(wxSystemSettings::GetColour(which));
}

} // namespace

CMultiListCtrl::CMultiListCtrl()
{
    // Needed before any row exists, because InsertItemColors copies these colours into new cells.
    LoadSysColors();
}

CMultiListCtrl::CMultiListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               uint32_t style)
    : CMultiListCtrl()
{
    Create(parent, id, pos, size, style);
}

CMultiListCtrl::~CMultiListCtrl() = default;

bool CMultiListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, uint32_t style)
{
    if (!CListCtrl::Create(parent, id, pos, size, style))
        return false;
    Setup();
    return true;
}

void CMultiListCtrl::Setup()
{
    // The header has to be replaced before any column is made, since the columns are the header's
    // own items.
    ReplaceHeaderCtrl(new CXHeaderCtrl(this));
    m_edit = new CXEdit(this, wxString());
    m_edit->CreateEdit(this);
    m_edit->Hide();
    OnMessage(WM_XEDIT_KILL_FOCUS, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        wxString text = m_edit ? m_edit->GetValue() : wxString();
        // An empty edit falls back to the text the cell had when the edit opened, so clearing the
        // edit does not blank a cell that had text.
        if (text.empty())
            text = m_textBefore;
        // After EndEditorsForRowChange the row and column are -1, so no cell is found and a late
        // focus message stores nothing.
        if (MultiListCell* cell = Cell(m_editRow, m_editColumn)) {
            CListCtrl::SetItemText(m_editRow, m_editColumn, text);
            if (text != m_textBefore) {
                cell->modified = 1;
                m_listModified = true;
            }
            UpdateCell(m_editRow, m_editColumn);
            SendToParent(WM_XLISTCTRL_EDIT_END, m_editRow, m_editColumn);
        }
        return LRESULT(0);
    });
    OnMessage(WM_XEDIT_VK_ESCAPE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (m_edit) {
            // Emptied before it is hidden: should hiding it raise the focus message, the handler
            // above finds no text and falls back to m_textBefore, so the typed value is dropped.
            m_edit->SelectAll();
            m_edit->Clear();
            m_edit->Hide();
        }
        m_editing = false;
        if (Cell(m_editRow, m_editColumn)) {
            CListCtrl::SetItemText(m_editRow, m_editColumn, m_textBefore);
            UpdateCell(m_editRow, m_editColumn);
        }
        SetFocus();
        return LRESULT(0);
    });
    // A nonzero wParam keeps the edit marked as open. OnCharHook reads this flag after ending the
    // edit to learn whether the value was refused.
    OnMessage(WM_XEDIT_ERROR, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        m_editing = w != 0;
        return LRESULT(0);
    });
    OnMessage(WM_XCOMBOLIST_VK_ESCAPE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // CloseCombo destroys the drop-down, so that is left to a timer instead of being done
        // while the drop-down's own message is handled.
        SetTimer(kComboCancelTimer, 10);
        return LRESULT(0);
    });
    OnMessage(WM_XCOMBOLIST_COMPLETE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        SetTimer(kComboCompleteTimer, 7);
        return LRESULT(0);
    });
    // This event travels up from the focused child, which is how a Tab typed in the edit reaches
    // the list.
    Bind(wxEVT_CHAR_HOOK, &CMultiListCtrl::OnCharHook, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        LoadSysColors();
        e.Skip();
    });
}

void CMultiListCtrl::LoadSysColors()
{
    m_sys.window = MultiSysColor(wxSYS_COLOUR_WINDOW);
    m_sys.windowText = MultiSysColor(wxSYS_COLOUR_WINDOWTEXT);
    m_sys.highlight = MultiSysColor(wxSYS_COLOUR_HIGHLIGHT);
    m_sys.highlightText = MultiSysColor(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_sys.grayText = MultiSysColor(wxSYS_COLOUR_GRAYTEXT);
    m_sys.btnFace = MultiSysColor(wxSYS_COLOUR_BTNFACE);
    m_sys.btnShadow = MultiSysColor(wxSYS_COLOUR_BTNSHADOW);
}

CXHeaderCtrl* CMultiListCtrl::GetXHeader() const
{
    return dynamic_cast<CXHeaderCtrl*>(GetHeaderCtrl());
}

// The records go first, then each row's key is set to 0 so that none refers to a removed record.
// m_edit becomes null because painting and the message handlers test it.
void CMultiListCtrl::OnDestroyList()
{
    m_records.clear();
    for (int i = 0; i < CListCtrl::GetItemCount(); ++i)
        SetItemData(i, 0);
    if (m_edit) {
        m_edit->Destroy();
        m_edit = nullptr;
    }
    CloseCombo();
    m_tip.Destroy();
}

void CMultiListCtrl::OnDeleteItemData(LPARAM data)
{
    // The editors hold row numbers that no longer name their rows.
    EndEditorsForRowChange();
    // The item data is the key given in InsertItemColors; erasing a key that is already gone does
    // nothing.
    m_records.erase(data);
}

// Ends both editors without storing anything. The next-cell timer is stopped as well, because its
// callback carries a row number captured before the change.
void CMultiListCtrl::EndEditorsForRowChange()
{
    KillTimer(kNextCellTimer);
    if (m_edit && (m_editing || m_edit->IsShown())) {
        // Hidden first, so its focus loss commits nothing; the cell keeps its text.
        const bool hadFocus = wxWindow::FindFocus() == m_edit;
        m_edit->Hide();
        if (hadFocus && IsShownOnScreen())
            SetFocus();
    }
    // Cleared after the focus has moved. With the row and column at -1, Cell returns null for any
    // editor message that still arrives.
    m_editing = false;
    m_editRow = m_editColumn = -1;
    KillTimer(kComboCancelTimer);
    KillTimer(kComboCompleteTimer);
    CloseCombo();
    m_comboRow = m_comboColumn = -1;
}

// ------------------------------------------------------------------ records
CMultiListCtrl::RowCells* CMultiListCtrl::Cells(int row) const
{
    if (row < 0 || row >= CListCtrl::GetItemCount())
        return nullptr;
    const auto it = m_records.find(GetItemData(row));
    return it == m_records.end() ? nullptr : it->second.get();
}

// A row gets its cells when it is inserted, so a column added later has none: with 2 cells and 3
// columns, column 2 gives null. The pointer stays good until the row is removed, as the cells are
// not resized and other records do not move them.
MultiListCell* CMultiListCtrl::Cell(int row, int column) const
{
    RowCells* cells = Cells(row);
    if (!cells || column < 0 || column >= GetColumnCount() || static_cast<size_t>(column) >= cells->size())
        return nullptr;
    return &(*cells)[static_cast<size_t>(column)];
}

int CMultiListCtrl::GetColumnCount() const
{
    return GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
}

void CMultiListCtrl::SetColumnWidthEx(int column, int width)
{
    SetColumnWidth(column, width);
    const int spacing = GetXHeader() ? GetXHeader()->GetSpacing() : 6;
    // Adds the header's spacing on both sides to the width actually kept, which is read back
    // because the header limits widths: 80 with a spacing of 6 becomes 92.
    SetColumnWidth(column, GetColumnWidth(column) + 2 * spacing);
}

// Returns the new row, or a negative number on failure. The given colours apply to column 0 only;
// the other cells start with the system colours.
int CMultiListCtrl::InsertItemColors(int row, const wxString& text, COLORREF textColor, COLORREF bkColor)
{
    if (row < 0)
        return -1;
    const int index = CListCtrl::InsertItem(row, text);
    if (index < 0)
        return index;
    // At least one cell is made even when there are no columns yet, because cell 0 is written just
    // below.
    auto cells = std::make_unique<RowCells>(static_cast<size_t>(std::max(1, GetColumnCount())));
    for (MultiListCell& cell : *cells) {
        cell.textColor = m_sys.windowText;
        cell.bkColor = m_sys.window;
    }
    (*cells)[0].textColor = textColor;
    (*cells)[0].bkColor = bkColor;
    // Keys only count up, so a key left from a removed row does not come to name a newer one.
    const LPARAM key = m_nextRecord++;
    m_records[key] = std::move(cells);
    SetItemData(index, key);
    // An open editor's row moves down with the rows after the new one, and
    // the edit with it.
    if (m_editRow >= index) {
        // With the editor on row 4, a row inserted at 2 moves it to 5, while one inserted at 6
        // leaves it alone. Only the edit's vertical place changes.
        ++m_editRow;
        wxRect bounds;
        if (m_editing && m_edit && GetItemRect(m_editRow, bounds, LVIR_BOUNDS)) {
            wxRect placed = m_edit->GetPlacedRect();
            placed.y = bounds.y;
            m_edit->PlaceAt(placed);
            Refresh(false);
        }
    }
    if (m_comboRow >= index)
        ++m_comboRow;
    return index;
}

int CMultiListCtrl::InsertItem(int row, const wxString& text)
{
    return InsertItemColors(row, text, m_sys.windowText, m_sys.window);
}

bool CMultiListCtrl::DeleteAllItems()
{
    CloseCombo();
    return CListCtrl::DeleteAllItems();
}

// Refuses a row or column without a cell, and repaints at once. The editors' own paths call the
// base version directly.
bool CMultiListCtrl::SetItemText(int row, int column, const wxString& text)
{
    if (!Cell(row, column))
        return false;
    CListCtrl::SetItemText(row, column, text);
    UpdateCell(row, column);
    return true;
}

wxString CMultiListCtrl::GetItemText(int row, int column) const
{
    if (!Cell(row, column))
        return wxString();
    return CListCtrl::GetItemText(row, column);
}

// A state of 1 is checked, 0 is clear and -1 removes the box, so that the cell shows plain text.
// When the heading has a check image, each call scans the rows up to the first unchecked one.
bool CMultiListCtrl::SetCheckbox(int row, int column, int state)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->checkState = state;
    UpdateCell(row, column);
    UpdateHeaderCheckOf(column);
    return true;
}

int CMultiListCtrl::GetCheckbox(int row, int column) const
{
    const MultiListCell* cell = Cell(row, column);
    return cell ? cell->checkState : -1;
}

// Image 1 is the clear heading box and 2 the checked one; 0 or less means the heading takes no
// part. A cell without a box answers -1, which counts as not checked and holds the heading at 1.
void CMultiListCtrl::UpdateHeaderCheckOf(int column)
{
    const int image = GetHeaderCheck(column);
    if (image <= 0)
        return;
    bool all = true;
    for (int r = 0; r < CListCtrl::GetItemCount() && all; ++r) {
        if (GetCheckbox(r, column) != 1)
            all = false;
    }
    SetHeaderCheck(column, all ? 2 : 1);
}

bool CMultiListCtrl::SetEdit(int row, int column)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->rule.edit = 1;
    UpdateCell(row, column);
    return true;
}

// Sets only the bounds and whether they are checked. The cell does not open for editing until
// SetEdit or SetEditRule sets the edit flag.
bool CMultiListCtrl::SetEditRange(int row, int column, int minimum, int maximum, bool check)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->rule.minimum.n = minimum;
    cell->rule.maximum.n = maximum;
    cell->rule.check = check ? 1 : 0;
    return true;
}

// Replaces the whole rule, including the edit flag and any range set before.
bool CMultiListCtrl::SetEditRule(int row, int column, const CellEditRule& rule)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->rule = rule;
    return true;
}

bool CMultiListCtrl::SetItemTip(int row, int column, const wxString& text)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->tip = text;
    return true;
}

wxString CMultiListCtrl::GetItemTip(int row, int column) const
{
    const MultiListCell* cell = Cell(row, column);
    return cell ? cell->tip : wxString();
}

// Needs a choices array even when switching the drop-down off. An initialChoice out of range
// becomes 0.
bool CMultiListCtrl::SetCombo(int row, int column, bool combo, std::vector<wxString>* choices, int visibleItems,
                              int initialChoice, bool sort)
{
    MultiListCell* cell = Cell(row, column);
    if (!cell || !choices)
        return false;
    cell->combo = combo ? 1 : 0;
    if (initialChoice < 0 || initialChoice >= static_cast<int>(choices->size()))
        initialChoice = 0;
    if (combo) {
        if (sort) {
            // Sorts the caller's array itself, and initialChoice then counts in the sorted order:
            // {"b", "A"} with 0 starts on "A".
            std::sort(choices->begin(), choices->end(),
                      [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
        }
        // A copy: the caller's array need not outlive the row.
        cell->choices = *choices;
        cell->hasChoices = true;
        cell->visibleItems = visibleItems;
        cell->initialChoice = initialChoice;
        cell->sorted = sort ? 1 : 0;
        // Still false for an empty array, where the corrected index 0 has no entry; the cell text
        // then stays as it was.
        if (initialChoice < static_cast<int>(choices->size()))
            CListCtrl::SetItemText(row, column, (*choices)[static_cast<size_t>(initialChoice)]);
    }
    UpdateCell(row, column);
    return true;
}

// Kept in cell 0 and so shared by the whole row, like the enabled flag. The result is 0 when the
// row has no cells.
int CMultiListCtrl::GetItemUserData(int row) const
{
    const MultiListCell* cell = Cell(row, 0);
    return cell ? cell->userData : 0;
}

bool CMultiListCtrl::SetItemUserData(int row, int value)
{
    MultiListCell* cell = Cell(row, 0);
    if (!cell)
        return false;
    cell->userData = value;
    return true;
}

int CMultiListCtrl::GetEnabled(int row) const
{
    const MultiListCell* cell = Cell(row, 0);
    return cell ? cell->enabled : 0;
}

bool CMultiListCtrl::SetEnabled(int row, bool enabled)
{
    MultiListCell* cell = Cell(row, 0);
    if (!cell)
        return false;
    cell->enabled = enabled ? 1 : 0;
    RedrawItems(row, row);
    return true;
}

bool CMultiListCtrl::GetModified(int row, int column) const
{
    const MultiListCell* cell = Cell(row, column);
    return cell && cell->modified;
}

void CMultiListCtrl::SelectRow(int row, bool scroll)
{
    if (row < 0 || row >= CListCtrl::GetItemCount())
        return;
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (scroll)
        EnsureVisible(row, false);
}

int CMultiListCtrl::GetSelectedRow() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

bool CMultiListCtrl::SetHeaderCheck(int column, int image)
{
    // The mask limits the change to the image, so heading, width and format stay as they are.
    HDItem item;
    item.mask = HDI_IMAGE;
    item.image = image;
    return GetHeaderCtrl() && GetHeaderCtrl()->SetItem(column, item);
}

// Gives -1 when there is no such column, which callers treat like a heading without a check box.
int CMultiListCtrl::GetHeaderCheck(int column) const
{
    HDItem item;
    item.mask = HDI_IMAGE;
    if (!GetHeaderCtrl() || !GetHeaderCtrl()->GetItem(column, item))
        return -1;
    return item.image;
}

int CMultiListCtrl::CountCheckedItems(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    int count = 0;
    for (int r = 0; r < CListCtrl::GetItemCount(); ++r) {
        if (GetCheckbox(r, column) == 1)
            ++count;
    }
    return count;
}

bool CMultiListCtrl::GetCellRect(int row, int column, int area, wxRect& rect) const
{
    if (column < 0 || column >= GetColumnCount() || !GetSubItemRect(row, column, area, rect))
        return false;
    // Column 0 is cut where the next column begins, taking the first one with a width above 0. If
    // column 1 is hidden and column 2 starts at x 150, a rectangle starting at 0 becomes 150 wide.
    if (column == 0) {
        wxRect next;
        if (GetSubItemRect(row, 1, LVIR_BOUNDS, next))
            rect.width = next.x - rect.x;
        for (int c = 1; c < GetColumnCount(); ++c) {
            if (GetColumnWidth(c) != 0) {
                GetSubItemRect(row, c, LVIR_BOUNDS, next);
                rect.width = next.x - rect.x;
                break;
            }
        }
    }
    return true;
}

void CMultiListCtrl::UpdateCell(int row, int column)
{
    wxRect rect;
    if (!GetCellRect(row, column, LVIR_BOUNDS, rect))
        return;
    // The extra 2 pixels take in the frame drawn around the edit. Update paints immediately, so a
    // loop that calls this paints once per cell; a row or column of -1 has returned above.
    RefreshRect(rect.Inflate(2), true);
    Update();
}

// ----------------------------------------------------------------- painting
void CMultiListCtrl::GetDrawColors(int row, int column, COLORREF& text, COLORREF& bk) const
{
    const MultiListCell* cell = Cell(row, column);
    const MultiListCell* first = Cell(row, 0);
    text = cell ? cell->textColor : m_sys.windowText;
    bk = cell ? cell->bkColor : m_sys.window;
    if (first && !first->enabled)
        text = m_sys.grayText;
    if (GetItemState(row, LVIS_SELECTED) && ((GetExtendedStyle() & LVS_EX_FULLROWSELECT) || column == 0)) {
        // The edit counts as the list's focus, so the row stays highlighted while one of its cells
        // is edited. Without focus, the selection shows only with LVS_SHOWSELALWAYS.
        if (HasFocus() || (m_edit && m_edit->HasFocus())) {
            text = m_sys.highlightText;
            bk = m_sys.highlight;
        } else if (GetStyle() & LVS_SHOWSELALWAYS) {
            text = m_sys.windowText;
            bk = m_sys.btnFace;
        }
    }
}

// The first two stages only ask to be called again, for each row and then for each cell. The cell
// stage paints everything here and answers CDRF_SKIPDEFAULT, so the base does not draw over it.
LRESULT CMultiListCtrl::OnCustomDraw(NMLVCustomDraw& cd)
{
    if (cd.dwDrawStage == CDDS_PREPAINT || cd.dwDrawStage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW;
    if (cd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_DODEFAULT;
    const int row = cd.dwItem;
    const int column = cd.iSubItem;
    const MultiListCell* cell = Cell(row, column);
    const MultiListCell* first = Cell(row, 0);
    if (cell) {
        cd.clrText = (first && !first->enabled) ? m_sys.grayText : cell->textColor;
        cd.clrTextBk = cell->bkColor;
    }
    wxRect rect;
    if (!GetCellRect(row, column, LVIR_BOUNDS, rect))
        return CDRF_SKIPDEFAULT;
    if (cell && cell->checkState != -1)
        DrawCheckbox(*cd.dc, row, column, rect);
    else
        DrawCellText(*cd.dc, row, column, rect);
    return CDRF_SKIPDEFAULT;
}

void CMultiListCtrl::DrawCheckbox(wxDC& dc, int row, int column, const wxRect& rect)
{
    COLORREF text = 0, bk = 0;
    GetDrawColors(row, column, text, bk);
    FillRectColor(dc, rect, bk);
    const int h = rect.height;
    const int side = h - 1;
    int left = rect.x + 9;
    const wxString label = CListCtrl::GetItemText(row, column);
    // Without a label the box is centred: a cell at x 100, 80 wide and 18 high, gets a 17-pixel
    // box at 40 + 100 - 8 - 1 = 131. With a label it starts at 109.
    if (label.empty())
        left = (rect.width / 2) + rect.x - (side / 2) - 1;
    const wxRect box(left, rect.y, side, side);
    DrawCheckBoxColor(dc, box, m_sys.window, MakeColorRef(51, 102, 153));
    const MultiListCell* cell = Cell(row, column);
    const MultiListCell* first = Cell(row, 0);
    if (cell && cell->checkState == 1)
        DrawCheckMarkColor(dc, box, (first && !first->enabled) ? m_sys.grayText : MakeColorRef(51, 153, 51));
    if (!label.empty()) {
        // GetRight is the last pixel inside the box, so the label starts 4 pixels after the one
        // that follows: a 17-pixel box at 109 ends at 125 and the text begins at 130.
        const int x = box.GetRight() + 1 + 4;
        const wxRect area(x, rect.y, std::max(0, rect.GetRight() + 1 - x), rect.height);
        dc.SetTextForeground(ToWxColour(text));
        wxDCClipper clip(dc, area);
        const wxString shown = m_ellipsis ? wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, area.width) : label;
        dc.DrawLabel(shown, area, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}

void CMultiListCtrl::DrawCellText(wxDC& dc, int row, int column, const wxRect& rect)
{
    COLORREF text = 0, bk = 0;
    GetDrawColors(row, column, text, bk);
    FillRectColor(dc, rect, bk);
    const wxString label = CListCtrl::GetItemText(row, column);
    if (label.empty())
        return;
    HDItem item;
    item.mask = HDI_FORMAT;
    int align = wxALIGN_CENTER_VERTICAL;
    // The alignment comes from the column's heading format, so changing the header item moves the
    // cell texts too.
    if (GetHeaderCtrl() && GetHeaderCtrl()->GetItem(column, item)) {
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            align |= wxALIGN_CENTER_HORIZONTAL;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            align |= wxALIGN_RIGHT;
    }
    const wxRect area = rect.Deflate(m_margin, 0);
    if (area.width <= 0)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(ToWxColour(text));
    wxDCClipper clip(dc, area);
    const wxString shown = m_ellipsis ? wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, area.width) : label;
    dc.DrawLabel(shown, area, align);
}

void CMultiListCtrl::OnPaintDone(wxDC& dc)
{
    // The edit's frame lies outside the edit window, on the list's own surface, so it is drawn
    // after the rows or they would cover it.
    if (m_edit)
        m_edit->PaintFrame(dc);
}

bool CMultiListCtrl::OnEraseRows(wxDC& dc)
{
    const wxSize client = GetClientSize();
    FillRectColor(dc, wxRect(0, 0, client.x, client.y), m_sys.window);
    return true;
}

// -------------------------------------------------------------------- input
void CMultiListCtrl::SendToParent(uint32_t msg, int row, int column)
{
    // A parent that is not a message window has no target, and the notice is then dropped.
    const wnd::TargetId target = wnd::TargetOf(GetParent());
    if (target != wnd::kNoTarget)
        wnd::Send(target, msg, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
}

void CMultiListCtrl::CancelCombo()
{
    if (m_combo)
        SetTimer(kComboCancelTimer, 10);
}

void CMultiListCtrl::CloseCombo()
{
    if (!m_combo)
        return;
    CXCombo* combo = m_combo;
    // Cleared before Destroy, so whatever the destruction sets off already finds no drop-down
    // open.
    m_combo = nullptr;
    combo->Destroy();
}

void CMultiListCtrl::HandleLeftDown(const wxPoint& pt, bool ctrl, bool shift)
{
    LVHitTestInfo hit;
    hit.pt = pt;
    SubItemHitTest(hit);
    if (hit.item < 0 || !(hit.flags & LVHT_ONITEMLABEL)) {
        CancelCombo();
        DefaultLeftDown(pt, ctrl, shift);
        return;
    }
    const MultiListCell* first = Cell(hit.item, 0);
    // A press on a disabled row ends here: it neither selects the row nor changes a cell.
    if (!first || !first->enabled)
        return;
    int column = -1;
    for (int c = 0; c < GetColumnCount(); ++c) {
        wxRect rect;
        if (GetCellRect(hit.item, c, LVIR_BOUNDS, rect) && rect.Contains(pt)) {
            column = c;
            break;
        }
    }
    if (column < 0) {
        CancelCombo();
        DefaultLeftDown(pt, ctrl, shift);
        return;
    }
    MultiListCell* cell = Cell(hit.item, column);
    // The kinds are tried in a fixed order: a check box hides a drop-down, which hides an edit.
    // NextEditableCell keeps to the same order.
    if (cell->checkState != -1) {
        // Any state other than 1 becomes 1. The parent hears of the click before the heading's
        // check is worked out again.
        cell->checkState = cell->checkState == 1 ? 0 : 1;
        cell->modified = 1;
        m_listModified = true;
        UpdateCell(hit.item, column);
        SendToParent(WM_XLISTCTRL_CHECKBOX_CLICKED, hit.item, column);
        UpdateHeaderCheckOf(column);
    } else if (cell->combo) {
        // Selection comes first, so that the SetFocus in ShowCombo is the last change of focus;
        // otherwise the press could take it back from the drop-down.
        DefaultLeftDown(pt, ctrl, shift);
        ShowCombo(hit.item, column);
        return;
    } else if (cell->rule.edit) {
        DefaultLeftDown(pt, ctrl, shift);
        EditCell(hit.item, column);
        return;
    }
    DefaultLeftDown(pt, ctrl, shift);
}

void CMultiListCtrl::OnLeftButtonDown(wxMouseEvent& event)
{
    HandleLeftDown(event.GetPosition(), event.ControlDown(), event.ShiftDown());
}

void CMultiListCtrl::OnLeftButtonDClick(wxMouseEvent& event)
{
    // Handled as another press, so two quick clicks on a check box toggle it twice.
    HandleLeftDown(event.GetPosition(), event.ControlDown(), event.ShiftDown());
}

void CMultiListCtrl::OnRightButtonDown(wxMouseEvent& event)
{
    LVHitTestInfo hit;
    hit.pt = event.GetPosition();
    SubItemHitTest(hit);
    if (hit.item >= 0 && (hit.flags & LVHT_ONITEMLABEL)) {
        const MultiListCell* first = Cell(hit.item, 0);
        if (!first || !first->enabled)
            return;
    }
    CListCtrl::OnRightButtonDown(event);
}

void CMultiListCtrl::ShowCombo(int row, int column)
{
    MultiListCell* cell = Cell(row, column);
    const MultiListCell* first = Cell(row, 0);
    // Refuses cells in columns narrower than 5 pixels, hidden ones included, and cells of a
    // disabled row.
    if (!cell || !first || GetColumnWidth(column) < 5 || !first->enabled)
        return;
    wxRect rect;
    if (!GetCellRect(row, column, LVIR_BOUNDS, rect))
        return;
    rect.y -= 1;
    rect.height += 1;
    // From here on the rectangle is in screen coordinates, while the cell's own was in the list's.
    rect.SetPosition(ClientToScreen(rect.GetPosition()));
    rect.x += 1;
    rect.width -= 1;
    m_comboRect = rect;
    if (!m_combo) {
        m_combo = new CXCombo(this);
        if (!m_combo->CreateOver(this, rect, 0)) {
            delete m_combo;
            m_combo = nullptr;
            return;
        }
    }
    m_comboRow = row;
    m_comboColumn = column;
    for (const wxString& choice : cell->choices) {
        if (!choice.empty())
            m_combo->AddString(choice);
    }
    m_combo->SetVisibleItems(cell->visibleItems);
    // The starting choice is used once and then set to -1, so a later opening keeps what the user
    // picked.
    if (cell->initialChoice >= 0 && cell->initialChoice < m_combo->GetCount()) {
        CListCtrl::SetItemText(row, column, m_combo->GetLBText(cell->initialChoice));
        cell->initialChoice = -1;
    }
    const wxString text = CListCtrl::GetItemText(row, column);
    if (text.empty()) {
        if (m_combo->GetCount() > 0) {
            CListCtrl::SetItemText(row, column, m_combo->GetLBText(0));
            m_combo->SetCurSel(0);
        }
    } else {
        const int found = m_combo->FindStringExact(-1, text);
        m_combo->SetCurSel(found >= 0 ? found : 0);
    }
    // OnTimerTick compares the final choice with this text to decide whether the cell counts as
    // modified.
    m_textBefore = m_combo->GetLBText(m_combo->GetCurSel());
    m_combo->Show();
    m_combo->SetFocus();
    SetTimer(kComboOpenTimer, 10);
}

void CMultiListCtrl::EditCell(int row, int column)
{
    const MultiListCell* cell = Cell(row, column);
    const MultiListCell* first = Cell(row, 0);
    if (!cell || !first || GetColumnWidth(column) < 5 || !first->enabled)
        return;
    // Scrolls before measuring, since the row's rectangle depends on the scroll position.
    EnsureVisible(row, true);
    wxRect bounds;
    if (!GetItemRect(row, bounds, LVIR_BOUNDS))
        return;
    int x = bounds.x;
    for (int c = 0; c < column; ++c)
        x += GetColumnWidth(c);
    const int clientRight = GetClientSize().x;
    if (x < 0 || x > clientRight) {
        const int before = GetScrollX();
        // The scroll may stop short of x, so the distance really moved is subtracted: x 700 with
        // the scroll going from 0 to only 300 gives 400.
        Scroll(x, 0);
        x -= GetScrollX() - before;
    }
    const int width = GetColumnWidth(column);
    // Cut at the client edge: a column at x 400, 150 wide, in a 500-pixel client gives an edit
    // from 402 to 500. The width never falls below 1.
    const int right = std::min(x + width - 2, clientRight);
    const wxRect editRect(x + 2, bounds.y, std::max(1, right - (x + 2)), bounds.height + 1);
    m_textBefore = CListCtrl::GetItemText(row, column);
    // An edit still marked as open, such as one whose value was refused, is not moved to another
    // cell.
    if (!m_editing && m_edit) {
        m_edit->SetRule(cell->rule);
        m_edit->PlaceAt(editRect);
        RefreshRect(wxRect(editRect).Inflate(2), false); // the edit's frame
        m_editRow = row;
        m_editColumn = column;
        m_edit->Show();
        m_edit->SetText(m_textBefore);
        m_editing = true;
    }
}

void CMultiListCtrl::OnTimerTick(uint32_t id)
{
    // Stopping the timer first makes it fire once only. The next-cell timer has its own callback,
    // which stops it in the same way.
    KillTimer(id);
    if (id == kComboCancelTimer) {
        UpdateCell(m_comboRow, m_comboColumn);
        CloseCombo();
    } else if (id == kComboCompleteTimer) {
        // The cell is looked up again because the row may have changed during the wait.
        if (m_combo && m_combo->GetCurSel() >= 0 && Cell(m_comboRow, m_comboColumn)) {
            const wxString text = m_combo->GetLBText(m_combo->GetCurSel());
            CListCtrl::SetItemText(m_comboRow, m_comboColumn, text);
            UpdateCell(m_comboRow, m_comboColumn);
            if (text != m_textBefore) {
                Cell(m_comboRow, m_comboColumn)->modified = 1;
                m_listModified = true;
            }
            SendToParent(WM_XLISTCTRL_COMBO_SELECTION, m_comboRow, m_comboColumn);
        }
        CloseCombo();
    }
}

// Flips the heading and gives every cell that has a check box the same state; cells at -1 are
// passed over. The parent gets no WM_XLISTCTRL_CHECKBOX_CLICKED for these.
void CMultiListCtrl::OnColumnClick(int column)
{
    const int image = GetHeaderCheck(column);
    if (image <= 0)
        return;
    const int now = image == 1 ? 2 : 1;
    SetHeaderCheck(column, now);
    // Paints the heading now, so it does not lag behind the cells, each painted in the loop below.
    GetHeaderCtrl()->Update();
    for (int r = 0; r < CListCtrl::GetItemCount(); ++r) {
        MultiListCell* cell = Cell(r, column);
        if (!cell || cell->checkState == -1)
            continue;
        cell->checkState = now == 2 ? 1 : 0;
        cell->modified = 1;
        m_listModified = true;
        UpdateCell(r, column);
    }
}

void CMultiListCtrl::OnKeyDownEvent(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int before = GetSelectedRow();
    // The base moves the selection first; the rest only corrects it when it has landed on a
    // disabled row.
    if (!DefaultKeyDown(key, event.ControlDown(), event.ShiftDown())) {
        event.Skip();
        return;
    }
    const int now = GetSelectedRow();
    if (now < 0 || GetEnabled(now))
        return;
    int found = -1;
    const int count = CListCtrl::GetItemCount();
    // Looks onward in the direction of the key, then back. With row 5 last and disabled, Down from
    // 4 lands on 5, finds nothing below and returns to 4.
    if (key == WXK_PAGEUP || key == WXK_UP) {
        for (int r = now - 1; r >= 0 && found < 0; --r)
            if (GetEnabled(r))
                found = r;
        for (int r = now + 1; r < count && found < 0; ++r)
            if (GetEnabled(r))
                found = r;
    } else if (key == WXK_PAGEDOWN || key == WXK_DOWN) {
        for (int r = now + 1; r < count && found < 0; ++r)
            if (GetEnabled(r))
                found = r;
        for (int r = now - 1; r >= 0 && found < 0; --r)
            if (GetEnabled(r))
                found = r;
    }
    // Keys without a search here, such as Home, and lists with no enabled row found go back to the
    // row selected before the key.
    SelectOnly(found >= 0 ? found : before);
    if (found < 0 && before < 0)
        SetItemState(-1, 0, LVIS_SELECTED);
}

// Searches to the right and then down, without wrapping to the top, and leaves row and column
// untouched when it returns false.
bool CMultiListCtrl::NextEditableCell(int& row, int& column) const
{
    const int count = CListCtrl::GetItemCount();
    int r = row, c = column + 1;
    // The column restarts at 0 for each further row, even after a disabled one. From row 2, column
    // 3 of a 4-column list the search begins at column 4 and so moves on to row 3, column 0.
    for (; r < count; ++r, c = 0) {
        if (!GetEnabled(r))
            continue;
        for (; c < GetColumnCount(); ++c) {
            const MultiListCell* cell = Cell(r, c);
            if (cell && cell->rule.edit && cell->checkState == -1 && !cell->combo) {
                row = r;
                column = c;
                return true;
            }
        }
    }
    return false;
}

void CMultiListCtrl::OnCharHook(wxKeyEvent& event)
{
    // Tab in the edit commits it and opens the next editable cell.
    if (event.GetKeyCode() != WXK_TAB || !m_edit || event.GetEventObject() != m_edit || !m_edit->IsShown()) {
        event.Skip();
        return;
    }
    // Copied before the edit is ended, because the handlers that run then may change these
    // members.
    int row = m_editRow, column = m_editColumn;
    m_edit->OnFocusLost();
    if (m_editing)
        return; // the value failed its rule: the edit stays
    if (!NextEditableCell(row, column))
        return;
    // Opened once the focus has come back to the list from the closed edit.
    SetTimer(kNextCellTimer, 20, [this, row, column] {
        KillTimer(kNextCellTimer);
        SelectRow(row, true);
        EditCell(row, column);
    });
}

int CMultiListCtrl::ToolHitTest(const wxPoint& pt) const
{
    LVHitTestInfo hit;
    hit.pt = pt;
    SubItemHitTest(hit);
    if (hit.item < 0 || !(hit.flags & LVHT_ONITEMLABEL))
        return -1;
    // Packs the cell into one number above 0, which needs fewer than 1000 columns: row 3, column 2
    // gives 3003. OnMouseMoveEvent subtracts 1 and gets 3 and 2 back by dividing by 1000.
    return hit.item * 1000 + hit.subItem + 1;
}

void CMultiListCtrl::OnMouseMoveEvent(wxMouseEvent& event)
{
    if (!m_tip.IsCreated())
        m_tip.Create(this);
    const int tool = ToolHitTest(event.GetPosition());
    // The tip changes only when the pointer enters another cell, not on each move. Off the cells
    // the tool is -1 and the text is emptied.
    if (tool != m_tipTool) {
        m_tipTool = tool;
        m_tip.UpdateTipText(tool > 0 ? GetItemTip((tool - 1) / 1000, (tool - 1) % 1000) : wxString());
        m_tip.Update();
    }
    CListCtrl::OnMouseMoveEvent(event);
}
