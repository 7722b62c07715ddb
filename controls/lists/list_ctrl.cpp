/*
 * Keeps and draws a list of rows under a header, and tells the parent of clicks, selection and
 * header changes through WM_NOTIFY. The header owns the column widths and formats; row geometry,
 * painting and hit testing read them from it, so a width change has to be followed by
 * UpdateScrollbars and a repaint. Rows live in m_rows, but with LVS_OWNERDATA the list holds just
 * a count and a set of selected rows and asks for texts when it needs them. Mouse and keys change
 * rows mainly through ChangeState, and subclasses join in through the virtual hooks.
 */
#include "controls/lists/list_ctrl.h"

#include "controls/skin/draw_helpers.h"
#include "controls/window/messaging.h"

#include <algorithm>
#include <numeric>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

// Width of the state-image (check box) area before column 0's icon.
constexpr int kListStateWidth = 20;
// How many pixels a press may lie to either side of a divider and still grab it.
constexpr int kListDividerSlop = 4;
// For a column inserted without a width or with a negative one.
constexpr int kListDefaultColumnWidth = 100;

} // namespace

// ---------------------------------------------------------------- CImageList
int CImageList::Add(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return -1;
    // The first bitmap sets the size that row geometry uses for icons; a later one of another size
    // is stored as it is.
    if (m_size == wxSize(0, 0))
        m_size = bitmap.GetSize();
    m_images.push_back(bitmap);
    return static_cast<int>(m_images.size()) - 1;
}

bool CImageList::Draw(wxDC& dc, int index, const wxPoint& at) const
{
    // An index such as -1, used for no image, draws nothing and returns false.
    if (index < 0 || index >= GetImageCount())
        return false;
    dc.DrawBitmap(m_images[static_cast<size_t>(index)], at, true);
    return true;
}

// --------------------------------------------------------------- CHeaderCtrl
CHeaderCtrl::CHeaderCtrl() = default;

CHeaderCtrl::CHeaderCtrl(wxWindow* parent, wxWindowID id)
{
    Create(parent, id);
}

CHeaderCtrl::~CHeaderCtrl() = default;

bool CHeaderCtrl::Create(wxWindow* parent, wxWindowID id)
{
    // The buffered DC in OnPaint needs this style; OnPaintHeader fills the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, wxPoint(0, 0), wxSize(10, m_height), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE,
                           wxDefaultValidator, "header"))
        return false;
    Init();
    return true;
}

void CHeaderCtrl::Init()
{
    Bind(wxEVT_PAINT, &CHeaderCtrl::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CHeaderCtrl::OnEraseBackground, this);
    Bind(wxEVT_LEFT_DOWN, &CHeaderCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHeaderCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CHeaderCtrl::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CHeaderCtrl::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHeaderCtrl::OnCaptureLost, this);
}

int CHeaderCtrl::InsertItem(int index, const HDItem& item)
{
    if (index < 0)
        return -1;
    // A position past the end appends: 9 in a header of 3 items becomes 3.
    index = std::min(index, GetItemCount());
    HDItem stored;
    // The stored item claims all fields. Those missing from the caller's mask keep HDItem's
    // defaults, so a later GetItem can ask for any of them.
    stored.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE;
    if (item.mask & HDI_WIDTH)
        stored.cxy = ClampItemWidth(item.cxy);
    if (item.mask & HDI_TEXT)
        stored.text = item.text;
    if (item.mask & HDI_FORMAT)
        stored.fmt = item.fmt;
    if (item.mask & HDI_LPARAM)
        stored.lParam = item.lParam;
    if (item.mask & HDI_BITMAP)
        stored.bitmap = item.bitmap;
    if (item.mask & HDI_IMAGE)
        stored.image = item.image;
    m_items.insert(m_items.begin() + index, stored);
    Refresh(false);
    return index;
}

bool CHeaderCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items.erase(m_items.begin() + index);
    Refresh(false);
    return true;
}

// The mask in item is the request: fields it doesn't name stay as the caller left them.
bool CHeaderCtrl::GetItem(int index, HDItem& item) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    const HDItem& s = m_items[static_cast<size_t>(index)];
    if (item.mask & HDI_WIDTH)
        item.cxy = s.cxy;
    if (item.mask & HDI_TEXT)
        item.text = s.text;
    if (item.mask & HDI_FORMAT)
        item.fmt = s.fmt;
    if (item.mask & HDI_LPARAM)
        item.lParam = s.lParam;
    if (item.mask & HDI_BITMAP)
        item.bitmap = s.bitmap;
    if (item.mask & HDI_IMAGE)
        item.image = s.image;
    return true;
}

// Changes just the fields named in the mask. The list isn't told, so its own methods update the
// scroll bars after calling this.
bool CHeaderCtrl::SetItem(int index, const HDItem& item)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    HDItem& s = m_items[static_cast<size_t>(index)];
    if (item.mask & HDI_WIDTH)
        s.cxy = ClampItemWidth(item.cxy);
    if (item.mask & HDI_TEXT)
        s.text = item.text;
    if (item.mask & HDI_FORMAT)
        s.fmt = item.fmt;
    if (item.mask & HDI_LPARAM)
        s.lParam = item.lParam;
    if (item.mask & HDI_BITMAP)
        s.bitmap = item.bitmap;
    if (item.mask & HDI_IMAGE)
        s.image = item.image;
    Refresh(false);
    return true;
}

bool CHeaderCtrl::GetItemRect(int index, wxRect& rect) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    // The left edge is the sum of the widths before the item less the scroll: with widths 50, 80
    // and 60 and a scroll of 20, item 2 starts at 110.
    int left = -m_scrollX;
    for (int i = 0; i < index; ++i)
        left += m_items[static_cast<size_t>(i)].cxy;
    rect = wxRect(left, 0, m_items[static_cast<size_t>(index)].cxy, GetClientSize().y);
    return true;
}

int CHeaderCtrl::HitTest(const wxPoint& pt) const
{
    int left = -m_scrollX;
    for (int i = 0; i < GetItemCount(); ++i) {
        const int w = m_items[static_cast<size_t>(i)].cxy;
        // The right edge is excluded, so a point on the border of two items belongs to the right
        // one and a zero-width item is never hit.
        if (pt.x >= left && pt.x < left + w && pt.y >= 0 && pt.y < GetClientSize().y)
            return i;
        left += w;
    }
    return -1;
}

int CHeaderCtrl::GetTotalWidth() const
{
    int total = 0;
    for (const HDItem& item : m_items)
        total += item.cxy;
    return total;
}

void CHeaderCtrl::SetHeight(int height)
{
    m_height = std::max(0, height);
    // The size event makes the list lay out the header again with the new height; the area for
    // rows follows from that height.
    if (auto* list = GetOwnerList())
        list->SendSizeEvent();
}

void CHeaderCtrl::SetScrollX(int x)
{
    if (x != m_scrollX) {
        m_scrollX = x;
        Refresh(false);
    }
}

CListCtrl* CHeaderCtrl::GetOwnerList() const
{
    // Null when the parent is another kind of window, so callers test the result.
    return dynamic_cast<CListCtrl*>(GetParent());
}

void CHeaderCtrl::PaintTo(wxDC& dc)
{
    OnPaintHeader(dc);
}

void CHeaderCtrl::OnPaintHeader(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    for (int i = 0; i < GetItemCount(); ++i) {
        wxRect rect;
        GetItemRect(i, rect);
        // A hidden (zero-width) column shows nothing.
        if (rect.width <= 0)
            continue;
        const HDItem& item = m_items[static_cast<size_t>(i)];
        // An owner-drawn item gets neither the default text nor the divider; DrawItem has to paint
        // all it wants to show.
        if (item.fmt & HDF_OWNERDRAW) {
            HeaderDrawInfo info{&dc, i, rect};
            DrawItem(info);
            continue;
        }
        // A copy: the divider below stays on the item's right edge.
        const wxRect text = wxRect(rect).Deflate(6, 0);
        int align = wxALIGN_CENTER_VERTICAL;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            align |= wxALIGN_CENTER_HORIZONTAL;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            align |= wxALIGN_RIGHT;
        // The inset takes 6 pixels from each side, so a column of 12 pixels or less shows no text
        // but still gets its divider.
        if (text.width > 0) {
            // A narrow column's heading stays inside its own column.
            wxDCClipper clip(dc, rect);
            dc.DrawLabel(item.text, text, align);
        }
        // The fill above left a transparent pen, which would make the divider invisible.
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(rect.GetRight(), rect.GetTop() + 2, rect.GetRight(), rect.GetBottom() - 1);
    }
    dc.SetPen(wxPen(shadow));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

void CHeaderCtrl::DrawItem(HeaderDrawInfo&) {}

void CHeaderCtrl::OnItemClick(int, const wxPoint&) {}

void CHeaderCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

int CHeaderCtrl::DividerAt(const wxPoint& pt) const
{
    // Widths 50, 0 and 80 put the dividers at 50, 50 and 130. A press at 52 matches items 0 and 1
    // and returns 1, the hidden column.
    int right = -m_scrollX;
    int found = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        right += m_items[static_cast<size_t>(i)].cxy;
        if (std::abs(pt.x - right) <= kListDividerSlop)
            found = i; // the last one at the point, so zero-width columns can be opened
    }
    return found;
}

void CHeaderCtrl::OnLeftDown(wxMouseEvent& event)
{
    // Dividers are tried before items, because the grab zone reaches into the items on both sides.
    const int divider = DividerAt(event.GetPosition());
    if (divider >= 0) {
        m_trackItem = divider;
        m_trackStartX = event.GetPosition().x;
        m_trackStartWidth = m_items[static_cast<size_t>(divider)].cxy;
        // With the capture, moves and the release still arrive when the pointer leaves the header.
        // OnCaptureLost ends the drag if the capture is taken away.
        CaptureMouse();
        return;
    }
    // Remembered until the release: it counts as a click only if both fall on the same item. A
    // press outside the items stores -1.
    m_pressItem = HitTest(event.GetPosition());
}

void CHeaderCtrl::OnLeftUp(wxMouseEvent& event)
{
    if (m_trackItem >= 0) {
        const int item = m_trackItem;
        // Cleared before the capture is released and the list is told, so code that runs from
        // those calls sees no drag going on.
        m_trackItem = -1;
        if (HasCapture())
            ReleaseMouse();
        // The real index marks the end of the drag and makes the list send HDN_ENDTRACKW; moves
        // during the drag pass -1.
        if (auto* list = GetOwnerList())
            list->NotifyHeaderWidthChanged(item);
        return;
    }
    const int item = HitTest(event.GetPosition());
    const bool clicked = item >= 0 && item == m_pressItem;
    m_pressItem = -1;
    if (!clicked)
        return;
    // The list and its parent hear of the click before the header's own hook runs.
    if (auto* list = GetOwnerList())
        list->NotifyHeaderItemClick(item, 0);
    OnItemClick(item, event.GetPosition());
}

void CHeaderCtrl::OnLeftDClick(wxMouseEvent& event)
{
    // A double click acts as a second press.
    OnLeftDown(event);
}

void CHeaderCtrl::OnMotion(wxMouseEvent& event)
{
    if (m_trackItem >= 0 && event.LeftIsDown()) {
        // Measured from the start of the drag, not from the last move, so clamping doesn't add up
        // and the divider meets the pointer again. A width of 100 grabbed at x 200 becomes 130 at
        // x 230, before clamping.
        const int width = ClampItemWidth(m_trackStartWidth + event.GetPosition().x - m_trackStartX);
        m_items[static_cast<size_t>(m_trackItem)].cxy = width;
        Refresh(false);
        // The -1 lets the list update its scroll bars and repaint while the drag goes on, without
        // a message to the parent.
        if (auto* list = GetOwnerList())
            list->NotifyHeaderWidthChanged(-1);
        return;
    }
    SetCursor(DividerAt(event.GetPosition()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void CHeaderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The width reached so far stays, and the end of the drag isn't reported.
    m_trackItem = -1;
}

// ----------------------------------------------------------------- CListCtrl
CListCtrl::CListCtrl() : CMessageWindow(this) {}

CListCtrl::CListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, uint32_t style)
    : CMessageWindow(this)
{
    Create(parent, id, pos, size, style);
}

CListCtrl::~CListCtrl()
{
    // Destroy detaches too, but a list deleted without a call to Destroy does it here.
    DetachMessages();
}

bool CListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, uint32_t style)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_SIMPLE | wxVSCROLL | wxHSCROLL | wxWANTS_CHARS,
                           wxDefaultValidator, "list"))
        return false;
    // Stored before the header is made and Init runs, since header visibility and the row code
    // depend on it.
    m_style = style;
    // The header is a child window of the list, so the window system destroys it with the list.
    m_header = new CHeaderCtrl(this, wxID_ANY);
    m_header->Show(!(m_style & LVS_NOCOLUMNHEADER));
    Init();
    return true;
}

void CListCtrl::Init()
{
    Bind(wxEVT_PAINT, &CListCtrl::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &CListCtrl::OnEraseBackground, this);
    Bind(wxEVT_SIZE, &CListCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CListCtrl::LeftDownEvent, this);
    Bind(wxEVT_LEFT_UP, &CListCtrl::LeftUpEvent, this);
    Bind(wxEVT_LEFT_DCLICK, &CListCtrl::LeftDClickEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &CListCtrl::RightDownEvent, this);
    Bind(wxEVT_MOTION, &CListCtrl::MotionEvent, this);
    Bind(wxEVT_KEY_DOWN, &CListCtrl::KeyDownEvent, this);
    Bind(wxEVT_MOUSEWHEEL, &CListCtrl::OnWheel, this);
    Bind(wxEVT_SET_FOCUS, &CListCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CListCtrl::OnFocusChange, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CListCtrl::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CListCtrl::OnScrollWin, this);
    // Calls the virtual MeasureItem. When Create runs from the constructor, C++ picks this class's
    // version, as a subclass isn't built yet.
    RecomputeRowHeight();
    LayoutHeader();
}

bool CListCtrl::Destroy()
{
    if (!m_destroyed) {
        // Set before the hook, so a call to Destroy from inside it doesn't run the hook a second
        // time. The hook runs while the window and its rows still exist.
        m_destroyed = true;
        OnDestroyList();
    }
    DetachMessages();
    return wxControl::Destroy();
}

void CListCtrl::OnDestroyList() {}

void CListCtrl::ModifyStyle(uint32_t remove, uint32_t add)
{
    const uint32_t old = m_style;
    // Removal comes first, so a bit given in both arguments ends up set.
    m_style = (m_style & ~remove) | add;
    // The exclusive or leaves just the bits that really changed; the header is laid out again only
    // when its visibility flips, which also moves the rows.
    if ((old ^ m_style) & LVS_NOCOLUMNHEADER) {
        if (m_header)
            m_header->Show(!(m_style & LVS_NOCOLUMNHEADER));
        LayoutHeader();
    }
    // An override of MeasureItem may give owner-drawn rows another height, so it is asked again.
    if ((old ^ m_style) & LVS_OWNERDRAWFIXED)
        RecomputeRowHeight();
    UpdateScrollbars();
    Refresh(false);
}

void CListCtrl::SetExtendedStyle(uint32_t exStyle)
{
    m_exStyle = exStyle;
    Refresh(false);
}

// Puts another header in place of the current one and destroys the old one. The new header must be
// a child of this list, because it finds the list through its parent to report clicks and width
// changes.
void CListCtrl::ReplaceHeaderCtrl(CHeaderCtrl* header)
{
    if (!header || header == m_header)
        return;
    if (m_header) {
        // Carry over items made so far.
        for (int i = 0; i < m_header->GetItemCount(); ++i) {
            HDItem item;
            // Names each field that InsertItem stores, so nothing is lost in the copy.
            item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE;
            m_header->GetItem(i, item);
            header->InsertItem(i, item);
        }
        // Must happen before the old header is destroyed, as the height is read from it.
        header->SetHeight(m_header->GetHeight());
        m_header->Destroy();
    }
    m_header = header;
    m_header->Show(!(m_style & LVS_NOCOLUMNHEADER));
    LayoutHeader();
}

// ------------------------------------------------------------------ columns
int CListCtrl::InsertColumn(int column, const LVColumn& col)
{
    if (!m_header || column < 0)
        return -1;
    HDItem item;
    item.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
    // A column without a format is left-aligned.
    const int justify = (col.mask & LVCF_FMT) ? (col.fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
    // Lists and headers have separate alignment constants, so the value is translated, not copied.
    item.fmt = HDF_STRING | (justify == LVCFMT_RIGHT ? HDF_RIGHT : justify == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
    // A width of 0 is kept and gives a hidden column; only a negative or missing width takes the
    // default.
    item.cxy = (col.mask & LVCF_WIDTH) && col.cx >= 0 ? col.cx : kListDefaultColumnWidth;
    item.text = (col.mask & LVCF_TEXT) ? col.text : wxString();
    const int index = m_header->InsertItem(column, item);
    if (index < 0)
        return -1;
    const int sub = (col.mask & LVCF_SUBITEM) ? col.subItem : index;
    // Texts are kept per column: a new column takes a fresh text slot.
    for (int& s : m_subItems) {
        if (s >= index)
            ++s;
    }
    // With slots 0, 1, 2 and a new column at 1, the loop above gives 0, 2, 3 and this makes 0, 1,
    // 2, 3.
    m_subItems.insert(m_subItems.begin() + index, index);
    (void)sub;
    // Each row gets an empty text at the new column's place, so the texts to its right move along
    // with their columns. A row with fewer texts gets it at its end.
    for (Row& row : m_rows)
        row.texts.insert(row.texts.begin() + std::min<size_t>(index, row.texts.size()), wxString());
    UpdateScrollbars();
    Refresh(false);
    return index;
}

int CListCtrl::InsertColumn(int column, const wxString& heading, int format, int width, int subItem)
{
    LVColumn col;
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.text = heading;
    col.fmt = format;
    // A negative width or subItem means not given: its mask bit stays clear and the other overload
    // picks the value.
    if (width >= 0) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem >= 0) {
        col.mask |= LVCF_SUBITEM;
        col.subItem = subItem;
    }
    return InsertColumn(column, col);
}

bool CListCtrl::DeleteColumn(int column)
{
    // The header checks the index, so the erase from m_subItems below needs no check of its own.
    if (!m_header || !m_header->DeleteItem(column))
        return false;
    m_subItems.erase(m_subItems.begin() + column);
    // Closes the gap in the slot numbers: deleting column 1 of 0, 1, 2 leaves 0, 2, which becomes
    // 0, 1.
    for (int& s : m_subItems) {
        if (s > column)
            --s;
    }
    for (Row& row : m_rows) {
        if (static_cast<size_t>(column) < row.texts.size())
            row.texts.erase(row.texts.begin() + column);
    }
    UpdateScrollbars();
    Refresh(false);
    return true;
}

bool CListCtrl::GetColumn(int column, LVColumn& col) const
{
    HDItem item;
    item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    if (!m_header || !m_header->GetItem(column, item))
        return false;
    // The header's justification bits are translated back, and anything but right or centre reads
    // as left.
    if (col.mask & LVCF_FMT)
        col.fmt = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? LVCFMT_RIGHT
                  : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? LVCFMT_CENTER
                                                               : LVCFMT_LEFT;
    if (col.mask & LVCF_WIDTH)
        col.cx = item.cxy;
    if (col.mask & LVCF_TEXT)
        col.text = item.text;
    // The sub-item number reported is the column's own position.
    if (col.mask & LVCF_SUBITEM)
        col.subItem = column;
    return true;
}

bool CListCtrl::SetColumn(int column, const LVColumn& col)
{
    HDItem item;
    // The present format is read first for two reasons: it proves that the column exists, and its
    // other bits, such as HDF_OWNERDRAW, must survive a change of alignment.
    item.mask = HDI_FORMAT;
    if (!m_header || !m_header->GetItem(column, item))
        return false;
    HDItem change;
    if (col.mask & LVCF_FMT) {
        change.mask |= HDI_FORMAT;
        const int justify = col.fmt & LVCFMT_JUSTIFYMASK;
        change.fmt = (item.fmt & ~HDF_JUSTIFYMASK) |
                     (justify == LVCFMT_RIGHT ? HDF_RIGHT : justify == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
    }
    if (col.mask & LVCF_WIDTH) {
        change.mask |= HDI_WIDTH;
        change.cxy = col.cx;
    }
    if (col.mask & LVCF_TEXT) {
        change.mask |= HDI_TEXT;
        change.text = col.text;
    }
    // Applies the collected changes in one call; the header clamps a new width itself.
    m_header->SetItem(column, change);
    UpdateScrollbars();
    Refresh(false);
    return true;
}

int CListCtrl::GetColumnCount() const
{
    return m_header ? m_header->GetItemCount() : 0;
}

int CListCtrl::GetColumnWidth(int column) const
{
    HDItem item;
    item.mask = HDI_WIDTH;
    return m_header && m_header->GetItem(column, item) ? item.cxy : 0;
}

bool CListCtrl::SetColumnWidth(int column, int width)
{
    HDItem item;
    item.mask = HDI_WIDTH;
    // Sets the width from code, so unlike a drag it sends no HDN_ENDTRACKW to the parent.
    item.cxy = CHeaderCtrl::ClampItemWidth(width);
    if (!m_header || !m_header->SetItem(column, item))
        return false;
    UpdateScrollbars();
    Refresh(false);
    return true;
}

// --------------------------------------------------------------------- rows
int CListCtrl::GetItemCount() const
{
    return (m_style & LVS_OWNERDATA) ? m_ownerCount : static_cast<int>(m_rows.size());
}

void CListCtrl::SetItemCount(int count)
{
    if (!(m_style & LVS_OWNERDATA))
        return;
    m_ownerCount = std::max(0, count);
    // Drops the selection of rows that no longer exist: with a count of 5, the set 2, 5, 7 keeps
    // only 2.
    m_ownerSelected.erase(m_ownerSelected.lower_bound(m_ownerCount), m_ownerSelected.end());
    if (m_focused >= m_ownerCount)
        m_focused = -1;
    // Fewer rows may leave the top row past its new limit; SetTop clamps it.
    SetTop(m_top);
    UpdateScrollbars();
    Refresh(false);
}

int CListCtrl::InsertItem(int item, const wxString& text, int image)
{
    LVItem lv;
    lv.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    lv.item = item;
    lv.text = text;
    lv.image = image;
    return InsertItem(lv);
}

int CListCtrl::InsertItem(const LVItem& item)
{
    if ((m_style & LVS_OWNERDATA) || item.item < 0)
        return -1;
    // A position past the end appends, and the index returned is the one really used.
    const int index = std::min(item.item, static_cast<int>(m_rows.size()));
    Row row;
    // At least one text, so texts[0] exists even when rows are added before the first column.
    row.texts.resize(static_cast<size_t>(std::max(1, GetColumnCount())));
    if (item.mask & LVIF_TEXT)
        row.texts[0] = item.text;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_IMAGE)
        row.image = item.image;
    // Focus belongs to one row at most and lives in m_focused, so it is never stored in a row.
    if (item.mask & LVIF_STATE)
        row.state = item.state & item.stateMask & ~LVIS_FOCUSED;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    // Rows from index on move down by one, and the focus and anchor go with them: focus on row 3
    // becomes 4 after an insert at 1. The value -1 for none stays.
    if (m_focused >= index)
        ++m_focused;
    if (m_anchor >= index)
        ++m_anchor;
    UpdateScrollbars();
    Refresh(false);
    return index;
}

bool CListCtrl::DeleteItem(int item)
{
    if (!ValidItem(item))
        return false;
    if (m_style & LVS_OWNERDATA)
        return false;
    // The data is copied out and the row erased first, so the hook already sees the list without
    // the row.
    const LPARAM data = m_rows[static_cast<size_t>(item)].data;
    m_rows.erase(m_rows.begin() + item);
    OnDeleteItemData(data);
    // The focus isn't handed to a neighbour when its own row goes; rows further down just move up
    // by one.
    if (m_focused == item)
        m_focused = -1;
    else if (m_focused > item)
        --m_focused;
    if (m_anchor >= item)
        m_anchor = std::max(-1, m_anchor - 1);
    // Clamps the top row to the smaller count.
    SetTop(m_top);
    UpdateScrollbars();
    Refresh(false);
    return true;
}

void CListCtrl::OnDeleteItemData(LPARAM) {}

bool CListCtrl::DeleteAllItems()
{
    // The rows are taken out first, so the hook runs on a list that has no stored rows while it
    // gets the data of each old one.
    std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();
    for (const Row& row : rows)
        OnDeleteItemData(row.data);
    m_ownerCount = 0;
    m_ownerSelected.clear();
    m_focused = -1;
    m_anchor = -1;
    m_top = 0;
    UpdateScrollbars();
    Refresh(false);
    return true;
}

bool CListCtrl::SetItemText(int item, int subItem, const wxString& text)
{
    // Column 0 is accepted even before a column exists, matching the one text InsertItem gives
    // each row.
    if (!ValidItem(item) || (m_style & LVS_OWNERDATA) || subItem < 0 || subItem >= std::max(1, GetColumnCount()))
        return false;
    Row& row = m_rows[static_cast<size_t>(item)];
    // A row may hold fewer texts than there are columns; it grows just as far as needed.
    if (static_cast<size_t>(subItem) >= row.texts.size())
        row.texts.resize(static_cast<size_t>(subItem) + 1);
    row.texts[static_cast<size_t>(subItem)] = text;
    RedrawItems(item, item);
    return true;
}

wxString CListCtrl::GetItemText(int item, int subItem) const
{
    if (!ValidItem(item) || subItem < 0)
        return wxString();
    if (m_style & LVS_OWNERDATA)
        return OnGetItemText(item, subItem);
    const Row& row = m_rows[static_cast<size_t>(item)];
    // A text that was never set reads as empty.
    return static_cast<size_t>(subItem) < row.texts.size() ? row.texts[static_cast<size_t>(subItem)] : wxString();
}

int CListCtrl::GetItemText(int item, int subItem, wchar_t* buffer, int capacity) const
{
    // Without room for even the terminator nothing is written.
    if (!buffer || capacity <= 0)
        return 0;
    const std::wstring text = GetItemText(item, subItem).ToStdWstring();
    // One place is kept for the terminator: a capacity of 4 takes "abc" from "abcdef" and returns
    // 3.
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<int>(n);
}

wxString CListCtrl::OnGetItemText(int item, int subItem) const
{
    // A text source set on the list is asked first; the parent gets LVN_GETDISPINFOW only without
    // one.
    if (m_textSource)
        return m_textSource(item, subItem);
    NMLVDispInfo info;
    FillHeader(info.hdr, LVN_GETDISPINFOW);
    info.item.mask = LVIF_TEXT;
    info.item.item = item;
    info.item.subItem = subItem;
    // The parent writes its answer into info, which lives only during this call, so it must fill
    // it before the message returns.
    NotifyParent(info.hdr);
    return info.item.text;
}

bool CListCtrl::SetItemData(int item, LPARAM data)
{
    if (!ValidItem(item) || (m_style & LVS_OWNERDATA))
        return false;
    m_rows[static_cast<size_t>(item)].data = data;
    return true;
}

LPARAM CListCtrl::GetItemData(int item) const
{
    if (!ValidItem(item) || (m_style & LVS_OWNERDATA))
        return 0;
    return m_rows[static_cast<size_t>(item)].data;
}

bool CListCtrl::GetItem(LVItem& item) const
{
    if (!ValidItem(item.item))
        return false;
    if (item.mask & LVIF_TEXT)
        item.text = GetItemText(item.item, item.subItem);
    if (item.mask & LVIF_PARAM)
        item.lParam = GetItemData(item.item);
    // With owner data no image is stored: the image source is asked, and without one the answer is
    // -1.
    if (item.mask & LVIF_IMAGE)
        item.image = !(m_style & LVS_OWNERDATA) ? m_rows[static_cast<size_t>(item.item)].image
                     : m_imageSource                ? m_imageSource(item.item)
                                                    : -1;
    if (item.mask & LVIF_STATE)
        item.state = GetItemState(item.item, item.stateMask);
    return true;
}

bool CListCtrl::SetItem(const LVItem& item)
{
    if (!ValidItem(item.item))
        return false;
    // The call is refused as a whole: with owner data a request for text and state together
    // changes neither.
    if ((item.mask & (LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE)) && (m_style & LVS_OWNERDATA))
        return false;
    if (item.mask & LVIF_TEXT)
        SetItemText(item.item, item.subItem, item.text);
    if (item.mask & LVIF_PARAM)
        m_rows[static_cast<size_t>(item.item)].data = item.lParam;
    if (item.mask & LVIF_IMAGE)
        m_rows[static_cast<size_t>(item.item)].image = item.image;
    if (item.mask & LVIF_STATE)
        SetItemState(item.item, item.state, item.stateMask);
    RedrawItems(item.item, item.item);
    return true;
}

uint32_t CListCtrl::GetItemState(int item, uint32_t mask) const
{
    if (!ValidItem(item))
        return 0;
    uint32_t state = 0;
    if (m_style & LVS_OWNERDATA)
        state = m_ownerSelected.count(item) ? LVIS_SELECTED : 0;
    else
        state = m_rows[static_cast<size_t>(item)].state;
    // Focus is kept once for the whole list and added here, since neither the rows nor the
    // owner-data set hold it.
    if (item == m_focused)
        state |= LVIS_FOCUSED;
    return state & mask;
}

// Changes selection and focus of one row, as far as the mask names them, and reports it if asked.
// The index isn't checked here, so callers must pass a valid row.
void CListCtrl::ChangeState(int item, uint32_t state, uint32_t mask, bool notify)
{
    const uint32_t old = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
    if (mask & LVIS_SELECTED) {
        const bool on = state & LVIS_SELECTED;
        if (m_style & LVS_OWNERDATA) {
            if (on)
                m_ownerSelected.insert(item);
            else
                m_ownerSelected.erase(item);
        } else {
            uint32_t& s = m_rows[static_cast<size_t>(item)].state;
            s = on ? (s | LVIS_SELECTED) : (s & ~LVIS_SELECTED);
        }
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) {
            // The row losing the focus is repainted, but the message below speaks only of the row
            // that was passed in.
            if (m_focused != item && m_focused >= 0)
                RedrawItems(m_focused, m_focused);
            m_focused = item;
        } else if (m_focused == item) {
            m_focused = -1;
        }
    }
    const uint32_t now = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
    // Comparing the states before and after means that setting a state the row already has neither
    // repaints nor notifies.
    if (now != old) {
        RedrawItems(item, item);
        if (notify) {
            NMListView nm;
            FillHeader(nm.hdr, LVN_ITEMCHANGED);
            nm.iItem = item;
            nm.uNewState = now;
            nm.uOldState = old;
            nm.uChanged = LVIF_STATE;
            NotifyParent(nm.hdr);
        }
    }
}

bool CListCtrl::SetItemState(int item, uint32_t state, uint32_t mask)
{
    if (item == -1) {
        // All rows (selection only: focus goes to one row at most).
        if (m_style & LVS_OWNERDATA) {
            if ((mask & LVIS_SELECTED) && !(state & LVIS_SELECTED)) {
                // The set is emptied before the rows are redrawn, so only rows that were selected
                // get repainted. This path sends no LVN_ITEMCHANGED, unlike the loop for stored
                // rows below.
                const std::set<int> was = std::move(m_ownerSelected);
                m_ownerSelected.clear();
                for (int i : was)
                    RedrawItems(i, i);
            } else if (mask & LVIS_SELECTED) {
                for (int i = 0; i < m_ownerCount; ++i)
                    m_ownerSelected.insert(i);
                Refresh(false);
            }
        } else {
            // The mask is cut to selection, and the parent gets one message for each row that
            // really changes.
            for (int i = 0; i < GetItemCount(); ++i)
                ChangeState(i, state, mask & LVIS_SELECTED, true);
        }
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
            m_focused = -1;
        return true;
    }
    if (!ValidItem(item))
        return false;
    ChangeState(item, state, mask, true);
    return true;
}

// Finds the next matching row after start, or -1. To walk over the rows, begin with -1 and pass
// the last result back in until -1 comes out.
int CListCtrl::GetNextItem(int start, uint32_t flags) const
{
    if (flags & LVNI_FOCUSED)
        return m_focused > start ? m_focused : -1;
    if (flags & LVNI_SELECTED) {
        if (m_style & LVS_OWNERDATA) {
            // Strictly after start: with 2 and 5 selected, 2 gives 5 and 5 gives -1.
            auto it = m_ownerSelected.upper_bound(start);
            return it == m_ownerSelected.end() ? -1 : *it;
        }
        for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
            if (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED)
                return i;
        }
        return -1;
    }
    return start + 1 < GetItemCount() ? start + 1 : -1;
}

int CListCtrl::GetSelectedCount() const
{
    if (m_style & LVS_OWNERDATA)
        return static_cast<int>(m_ownerSelected.size());
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

void CListCtrl::SetImageList(CImageList* images, int which)
{
    // Other kinds of image list are ignored. The pointer is kept and not deleted by the list, so
    // the images must outlive their use here.
    if (which == LVSIL_SMALL) {
        m_smallImages = images;
        Refresh(false);
    }
}

CImageList* CListCtrl::GetImageList(int which) const
{
    return which == LVSIL_SMALL ? m_smallImages : nullptr;
}

// ----------------------------------------------------------------- geometry
wxRect CListCtrl::GetRowsRect() const
{
    const wxSize client = GetClientSize();
    // A hidden header takes no room, so the rows then start at the top edge.
    const int headerHeight = (m_header && m_header->IsShown()) ? m_header->GetHeight() : 0;
    return wxRect(0, headerHeight, client.x, std::max(0, client.y - headerHeight));
}

int CListCtrl::SubItemLeft(int subItem) const
{
    int left = -m_scrollX;
    for (int i = 0; i < subItem; ++i)
        left += GetColumnWidth(i);
    return left;
}

bool CListCtrl::GetItemPosition(int item, wxPoint& pt) const
{
    if (!ValidItem(item))
        return false;
    // A row scrolled out above gets a position above the rows area. With a header of 20, rows of
    // 18 and top row 10, row 12 lies at 20 + 2 * 18 = 56.
    pt = wxPoint(-m_scrollX, GetRowsRect().y + (item - m_top) * m_rowHeight);
    return true;
}

bool CListCtrl::GetItemRect(int item, wxRect& rect, int code) const
{
    wxPoint pt;
    if (!GetItemPosition(item, pt))
        return false;
    const int total = m_header ? m_header->GetTotalWidth() : 0;
    const wxRect bounds(pt.x, pt.y, total, m_rowHeight);
    const int stateWidth = (m_exStyle & LVS_EX_CHECKBOXES) ? kListStateWidth : 0;
    const int iconWidth = m_smallImages ? m_smallImages->GetImageSize().x : 0;
    const int col0 = GetColumnWidth(0);
    switch (code) {
    case LVIR_BOUNDS:
        rect = bounds;
        return true;
    case LVIR_ICON:
        rect = wxRect(pt.x + stateWidth, pt.y, iconWidth, m_rowHeight);
        return true;
    case LVIR_LABEL:
        // What the check box and icon leave of column 0: with check boxes (20), icons of 16 and a
        // column of 100, the icon starts at 20 and the label covers 36 to 99.
        rect = wxRect(pt.x + stateWidth + iconWidth, pt.y, std::max(0, col0 - stateWidth - iconWidth), m_rowHeight);
        return true;
    case LVIR_SELECTBOUNDS:
        // Without full-row selection the selectable part is column 0 less its check box.
        rect = (m_exStyle & LVS_EX_FULLROWSELECT) ? bounds : wxRect(pt.x + stateWidth, pt.y, std::max(0, col0 - stateWidth), m_rowHeight);
        return true;
    default:
        return false;
    }
}

bool CListCtrl::GetSubItemRect(int item, int subItem, int code, wxRect& rect) const
{
    if (subItem < 0 || subItem >= std::max(1, GetColumnCount()))
        return false;
    // Column 0 has a check box, icon and label of its own, so GetItemRect works out its parts.
    if (subItem == 0)
        return GetItemRect(item, rect, code);
    wxPoint pt;
    if (!GetItemPosition(item, pt))
        return false;
    const wxRect cell(SubItemLeft(subItem), pt.y, GetColumnWidth(subItem), m_rowHeight);
    // Columns other than the first have no icon: the rectangle is valid but has no width.
    if (code == LVIR_ICON)
        rect = wxRect(cell.x, cell.y, 0, cell.height);
    else
        rect = cell;
    return true;
}

int CListCtrl::SubItemHitTest(LVHitTestInfo& info) const
{
    info.item = -1;
    info.subItem = -1;
    info.flags = LVHT_NOWHERE;
    const wxRect rows = GetRowsRect();
    // A point over the header or outside the client area hits no row.
    if (!rows.Contains(info.pt))
        return -1;
    // Row heights are never below 1, so the division holds. With rows from y 20, a height of 18
    // and y 56, the point is two rows below the top one.
    const int item = m_top + (info.pt.y - rows.y) / m_rowHeight;
    if (!ValidItem(item))
        return -1;
    int left = -m_scrollX;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int w = GetColumnWidth(c);
        // Right of the last column nothing matches, so such a point counts as no row even at the
        // height of one.
        if (info.pt.x >= left && info.pt.x < left + w) {
            info.item = item;
            info.subItem = c;
            info.flags = LVHT_ONITEMLABEL;
            if (c == 0) {
                wxRect icon;
                GetItemRect(item, icon, LVIR_ICON);
                // Without check boxes the icon starts at the column's left edge, so this can't be
                // true.
                if (info.pt.x < icon.x)
                    info.flags = LVHT_ONITEMSTATEICON;
                else if (info.pt.x < icon.GetRight() + 1 && icon.width > 0)
                    info.flags = LVHT_ONITEMICON;
            }
            return item;
        }
        left += w;
    }
    return -1;
}

int CListCtrl::HitTest(const wxPoint& pt, uint32_t* flags) const
{
    LVHitTestInfo info;
    info.pt = pt;
    const int item = SubItemHitTest(info);
    if (flags)
        *flags = info.flags;
    return item;
}

int CListCtrl::GetCountPerPage() const
{
    // Counts whole rows: an area of 100 with rows of 18 gives 5, and the sixth is partly shown.
    return std::max(0, GetRowsRect().height / std::max(1, m_rowHeight));
}

// ------------------------------------------------------------ scroll, paint
void CListCtrl::LayoutHeader()
{
    if (!m_header)
        return;
    const wxSize client = GetClientSize();
    // The header window stays as wide as the client area; it is its contents that move, by the
    // scroll offset.
    m_header->SetSize(0, 0, std::max(1, client.x), m_header->GetHeight());
    m_header->SetScrollX(m_scrollX);
}

void CListCtrl::RecomputeRowHeight()
{
    // At least 1, because hit testing divides by this height.
    m_rowHeight = std::max(1, MeasureItem());
    UpdateScrollbars();
}

int CListCtrl::MeasureItem()
{
    const int height = GetFont().IsOk() ? GetCharHeight() : 14;
    return height + 4;
}

void CListCtrl::DoThaw()
{
    // wx calls this when the last freeze ends. The bars were left alone until then, so they are
    // set now.
    wxControl::DoThaw();
    UpdateScrollbars();
}

void CListCtrl::UpdateScrollbars()
{
    // While frozen (filling many rows) the bars are set once at the thaw.
    if (!GetHandle() || IsFrozen())
        return;
    const int page = GetCountPerPage();
    const int count = GetItemCount();
    // The top row is clamped before the bar takes it as its position.
    SetTop(m_top);
    // A range of 0 takes the bar away when the rows fit. With 30 rows and 10 per page the thumb's
    // last position is 20, the same limit SetTop uses.
    SetScrollbar(wxVERTICAL, m_top, std::max(1, page), count > page ? count : 0);
    const int total = m_header ? m_header->GetTotalWidth() : 0;
    // Read after the vertical bar is set, since that bar can change the client width.
    const int width = GetClientSize().x;
    SetScrollXClamped(m_scrollX);
    SetScrollbar(wxHORIZONTAL, m_scrollX, std::max(1, width), total > width && !m_hideHScroll ? total : 0);
}

void CListCtrl::SetHorizontalScrollBarHidden(bool hidden)
{
    m_hideHScroll = hidden;
    UpdateScrollbars();
}

void CListCtrl::SetTop(int top)
{
    // The last page stays full: 30 rows with 10 per page allow a top row of 20 at most, and a list
    // that fits stays at 0.
    const int maxTop = std::max(0, GetItemCount() - GetCountPerPage());
    top = std::clamp(top, 0, maxTop);
    if (top != m_top) {
        m_top = top;
        if (GetHandle()) {
            SetScrollPos(wxVERTICAL, m_top);
            Refresh(false);
        }
    }
}

void CListCtrl::SetScrollXClamped(int x)
{
    const int total = m_header ? m_header->GetTotalWidth() : 0;
    x = std::clamp(x, 0, std::max(0, total - GetClientSize().x));
    if (x != m_scrollX) {
        m_scrollX = x;
        // The header has to move by the same offset, or the headings would no longer stand over
        // their columns.
        if (m_header)
            m_header->SetScrollX(x);
        if (GetHandle()) {
            SetScrollPos(wxHORIZONTAL, m_scrollX);
            Refresh(false);
        }
    }
}

bool CListCtrl::EnsureVisible(int item, bool partialOK)
{
    if (!ValidItem(item))
        return false;
    // Scrolls no further than needed: a row above becomes the top one, a row below the last full
    // one. With top row 0 and a page of 10, row 15 makes 6 the top row.
    const int page = std::max(1, GetCountPerPage());
    if (item < m_top)
        SetTop(item);
    else if (item >= m_top + page) {
        // A partly shown row below the last full one is enough when allowed.
        const bool partial = partialOK && item == m_top + page &&
                             GetRowsRect().height - page * m_rowHeight > 0;
        if (!partial)
            SetTop(item - page + 1);
    }
    return true;
}

bool CListCtrl::Scroll(int dx, int dy)
{
    // dy is in pixels and is cut to whole rows: 40 with rows of 18 moves 2 rows.
    if (dy != 0)
        SetTop(m_top + dy / std::max(1, m_rowHeight));
    if (dx != 0)
        SetScrollXClamped(m_scrollX + dx);
    return true;
}

bool CListCtrl::RedrawItems(int first, int last)
{
    if (!GetHandle() || first > last)
        return false;
    const wxRect rows = GetRowsRect();
    const int from = std::max(first, m_top);
    // Reaches past the last full row, so a partly shown one is repainted too.
    const int to = std::min(last, m_top + GetCountPerPage() + 1);
    // Rows out of view need no repaint, and that counts as success.
    if (from > to)
        return true;
    RefreshRect(wxRect(0, rows.y + (from - m_top) * m_rowHeight, rows.width, (to - from + 1) * m_rowHeight), false);
    return true;
}

void CListCtrl::OnSize(wxSizeEvent& event)
{
    LayoutHeader();
    // A new size changes the page and the client width, so both scroll positions are clamped
    // again.
    UpdateScrollbars();
    Refresh(false);
    event.Skip();
}

void CListCtrl::OnScrollWin(wxScrollWinEvent& event)
{
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const int pos = vertical ? m_top : m_scrollX;
    const int page = vertical ? std::max(1, GetCountPerPage()) : std::max(1, GetClientSize().x);
    const int line = vertical ? 1 : 16;
    // Targets may lie outside the range, as the row count does for the bottom; SetTop and
    // SetScrollXClamped bring them back in.
    int target = pos;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = vertical ? GetItemCount() : (m_header ? m_header->GetTotalWidth() : 0);
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = pos - line;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = pos + line;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = pos - page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = pos + page;
    else
        target = event.GetPosition();
    if (vertical)
        SetTop(target);
    else
        SetScrollXClamped(target);
}

void CListCtrl::OnWheel(wxMouseEvent& event)
{
    // One notch away from the user with 3 lines per action gives 3; it is subtracted from the top
    // row, so the list moves up.
    const int lines = event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * event.GetLinesPerAction();
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        SetScrollXClamped(m_scrollX + lines * 16);
    else
        SetTop(m_top - lines);
}

void CListCtrl::OnFocusChange(wxFocusEvent& event)
{
    // Selection colours may depend on the focus.
    Refresh(false);
    event.Skip();
}

void CListCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

bool CListCtrl::OnEraseRows(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);
    return true;
}

void CListCtrl::OnPaintDone(wxDC&) {}

void CListCtrl::PaintTo(wxDC& dc)
{
    // Erases before the clip is set, as it covers the whole client area.
    OnEraseRows(dc);
    const wxRect rows = GetRowsRect();
    // Keeps the rows from painting over the header's strip.
    dc.SetClippingRegion(rows);
    // One row beyond the full page, so the partly shown row at the bottom is drawn.
    const int last = std::min(GetItemCount() - 1, m_top + GetCountPerPage());
    NMLVCustomDraw pre;
    LRESULT preAnswer = CDRF_DODEFAULT;
    const bool ownerDraw = (m_style & LVS_OWNERDRAWFIXED) != 0;
    if (!ownerDraw) {
        FillHeader(pre.hdr, NM_CUSTOMDRAW);
        pre.dwDrawStage = CDDS_PREPAINT;
        pre.dc = &dc;
        pre.rc = rows;
        preAnswer = OnCustomDraw(pre);
    }
    for (int item = m_top; item <= last; ++item) {
        wxRect bounds;
        GetItemRect(item, bounds, LVIR_BOUNDS);
        if (ownerDraw) {
            DrawItemInfo info;
            info.dc = &dc;
            info.itemID = item;
            const uint32_t state = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
            // The focus mark is passed on only while the list has the keyboard focus; selection is
            // passed either way.
            info.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                             ((state & LVIS_FOCUSED) && HasFocus() ? ODS_FOCUS : 0);
            info.rcItem = bounds;
            info.itemData = GetItemData(item);
            DrawItem(info);
        } else {
            (void)preAnswer;
            DrawRowDefault(dc, item, bounds);
        }
    }
    // Lifted so that OnPaintDone can draw over the whole window.
    dc.DestroyClippingRegion();
    OnPaintDone(dc);
}

void CListCtrl::DrawItem(DrawItemInfo& info)
{
    DrawRowDefault(*info.dc, info.itemID, info.rcItem);
}

LRESULT CListCtrl::OnCustomDraw(NMLVCustomDraw&)
{
    return CDRF_DODEFAULT;
}

void CListCtrl::DrawRowDefault(wxDC& dc, int item, const wxRect& rowRect)
{
    const bool selected = GetItemState(item, LVIS_SELECTED) != 0;
    NMLVCustomDraw cd;
    FillHeader(cd.hdr, NM_CUSTOMDRAW);
    cd.dc = &dc;
    cd.dwItem = item;
    cd.uItemState = selected ? ODS_SELECTED : 0;
    cd.lItemlParam = GetItemData(item);
    cd.rc = rowRect;
    cd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.clrText = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    cd.clrTextBk = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // Owner-drawn rows that fall back to this drawing don't go through custom draw.
    const LRESULT itemAnswer = (m_style & LVS_OWNERDRAWFIXED) ? CDRF_DODEFAULT : OnCustomDraw(cd);
    if (itemAnswer & CDRF_SKIPDEFAULT)
        return;
    // Read after OnCustomDraw, so colours it put into cd apply to the whole row.
    const COLORREF rowText = cd.clrText;
    const COLORREF rowBk = cd.clrTextBk;
    dc.SetFont(GetFont());
    for (int c = 0; c < std::max(1, GetColumnCount()); ++c) {
        wxRect cell;
        if (!GetSubItemRect(item, c, c == 0 ? LVIR_LABEL : LVIR_BOUNDS, cell))
            continue;
        if (c == 0)
            cell.width = GetColumnWidth(0) - (cell.x - rowRect.x);
        if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
            // A copy for each cell, so what the hook does to one cell doesn't carry over to the
            // next.
            NMLVCustomDraw sub = cd;
            sub.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            sub.iSubItem = c;
            sub.rc = cell;
            sub.clrText = rowText;
            sub.clrTextBk = rowBk;
            if (OnCustomDraw(sub) & CDRF_SKIPDEFAULT)
                continue;
        }
        // Without full-row selection only column 0 shows the highlight, which wins over custom
        // colours.
        const bool hilite = selected && (c == 0 || (m_exStyle & LVS_EX_FULLROWSELECT));
        const wxColour bk = hilite ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : ToWxColour(rowBk);
        const wxColour fg = hilite ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : ToWxColour(rowText);
        dc.SetBrush(wxBrush(bk));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(cell);
        dc.SetTextForeground(fg);
        LVColumn col;
        col.mask = LVCF_FMT;
        GetColumn(c, col);
        int align = wxALIGN_CENTER_VERTICAL;
        if (col.fmt == LVCFMT_RIGHT)
            align |= wxALIGN_RIGHT;
        else if (col.fmt == LVCFMT_CENTER)
            align |= wxALIGN_CENTER_HORIZONTAL;
        // Three pixels on each side keep the text off the cell's edges.
        dc.DrawLabel(GetItemText(item, c), cell.Deflate(3, 0), align);
    }
}

// ------------------------------------------------------------------ sorting
bool CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM context)
{
    if (!compare || (m_style & LVS_OWNERDATA))
        return false;
    // Row numbers are sorted instead of the rows, so compare can read the data in place and the
    // old positions stay known for the focus.
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // compare gets the item data of two rows, not their indexes. The stable sort keeps rows it
    // calls equal in their present order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return compare(m_rows[a].data, m_rows[b].data, context) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    int focused = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        // Lets the focus follow its row: with focus on row 2 and an order of 2, 0, 1 it ends on
        // row 0. Selection needs no such step, as it moves inside the row.
        if (static_cast<int>(order[i]) == m_focused)
            focused = static_cast<int>(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    m_focused = focused;
    // The focused row becomes the anchor, since the old anchor index may now mean another row.
    m_anchor = focused;
    Refresh(false);
    return true;
}

// -------------------------------------------------------------------- input
void CListCtrl::SelectOnly(int item, bool notify)
{
    if (!ValidItem(item))
        return;
    if (m_style & LVS_OWNERDATA) {
        const std::set<int> was = std::move(m_ownerSelected);
        m_ownerSelected.clear();
        for (int i : was) {
            if (i != item)
                RedrawItems(i, i);
        }
        // Put back without a message if it was selected before, so ChangeState doesn't report a
        // selection that never changed.
        if (was.count(item))
            m_ownerSelected.insert(item);
    } else {
        // The other rows are deselected first, with a message for each when notify is set, and
        // then the new row is selected.
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != item && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
                ChangeState(i, 0, LVIS_SELECTED, notify);
        }
    }
    ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, notify);
    m_anchor = item;
    EnsureVisible(item, false);
}

void CListCtrl::DefaultLeftDown(const wxPoint& pt, bool ctrl, bool shift)
{
    SetFocus();
    LVHitTestInfo hit;
    hit.pt = pt;
    SubItemHitTest(hit);
    const bool multi = !(m_style & LVS_SINGLESEL);
    if (hit.item >= 0) {
        if (multi && ctrl) {
            // Ctrl flips the clicked row alone, and the row becomes the anchor for a later Shift
            // click.
            const bool on = GetItemState(hit.item, LVIS_SELECTED) == 0;
            ChangeState(hit.item, (on ? LVIS_SELECTED : 0) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, true);
            m_anchor = hit.item;
        } else if (multi && shift && m_anchor >= 0) {
            // The range works in both directions: anchor 5 and a click on row 2 select 2 to 5.
            const int a = std::min(m_anchor, hit.item), b = std::max(m_anchor, hit.item);
            // Kept in a local because the messages sent below run parent code, which may move
            // m_anchor.
            const int anchor = m_anchor;
            SetItemState(-1, 0, LVIS_SELECTED);
            for (int i = a; i <= b; ++i)
                ChangeState(i, LVIS_SELECTED, LVIS_SELECTED, true);
            // The focus moves without a message of its own.
            ChangeState(hit.item, LVIS_FOCUSED, LVIS_FOCUSED, false);
            m_anchor = anchor;
        } else {
            SelectOnly(hit.item);
        }
    } else if (!ctrl) {
        // A click beside the rows clears the selection; with Ctrl it stays.
        SetItemState(-1, 0, LVIS_SELECTED);
    }
    // Sent at the press, after the selection has changed. iItem is -1 when no row was hit.
    NMListView nm;
    FillHeader(nm.hdr, NM_CLICK);
    nm.iItem = hit.item;
    nm.iSubItem = hit.subItem;
    nm.ptAction = pt;
    NotifyParent(nm.hdr);
}

void CListCtrl::OnLeftButtonDown(wxMouseEvent& event)
{
    DefaultLeftDown(event.GetPosition(), event.ControlDown(), event.ShiftDown());
}

void CListCtrl::OnLeftButtonUp(wxMouseEvent& event)
{
    event.Skip();
}

void CListCtrl::OnLeftButtonDClick(wxMouseEvent& event)
{
    // The second press first acts as a normal one, so the parent gets another NM_CLICK before
    // NM_DBLCLK.
    DefaultLeftDown(event.GetPosition(), event.ControlDown(), event.ShiftDown());
    LVHitTestInfo hit;
    hit.pt = event.GetPosition();
    // Tested again, as the messages just sent may have made the parent change the rows.
    SubItemHitTest(hit);
    NMListView nm;
    FillHeader(nm.hdr, NM_DBLCLK);
    nm.iItem = hit.item;
    nm.iSubItem = hit.subItem;
    nm.ptAction = hit.pt;
    NotifyParent(nm.hdr);
}

void CListCtrl::OnRightButtonDown(wxMouseEvent& event)
{
    SetFocus();
    LVHitTestInfo hit;
    hit.pt = event.GetPosition();
    SubItemHitTest(hit);
    // A right click on a selected row keeps the whole selection, so a menu can act on all of it;
    // on another row it selects that row alone.
    if (hit.item >= 0 && GetItemState(hit.item, LVIS_SELECTED) == 0)
        SelectOnly(hit.item);
    NMListView nm;
    FillHeader(nm.hdr, NM_RCLICK);
    nm.iItem = hit.item;
    nm.iSubItem = hit.subItem;
    nm.ptAction = hit.pt;
    NotifyParent(nm.hdr);
}

void CListCtrl::OnMouseMoveEvent(wxMouseEvent& event)
{
    event.Skip();
}

bool CListCtrl::DefaultKeyDown(int keyCode, bool ctrl, bool shift)
{
    const int count = GetItemCount();
    // Returning false lets OnKeyDownEvent pass the key on.
    if (count == 0)
        return false;
    const int page = std::max(1, GetCountPerPage());
    const int cur = m_focused;
    int next = cur;
    switch (keyCode) {
    case WXK_UP:
        // Without a focused row the first Up or Down goes to row 0.
        next = cur < 0 ? 0 : cur - 1;
        break;
    case WXK_DOWN:
        next = cur < 0 ? 0 : cur + 1;
        break;
    case WXK_HOME:
        next = 0;
        break;
    case WXK_END:
        next = count - 1;
        break;
    case WXK_PAGEUP:
        // First goes to the top row in view, then a page back less one row. With top row 10 and a
        // page of 10, row 15 goes to 10 and row 10 goes to 1.
        next = cur <= m_top ? cur - page + 1 : m_top;
        break;
    case WXK_PAGEDOWN: {
        const int bottom = m_top + page - 1;
        // The same downwards: the bottom row is 19, so row 15 goes to 19 and row 19 goes to 28.
        next = cur >= bottom ? cur + page - 1 : bottom;
        break;
    }
    case WXK_LEFT:
        SetScrollXClamped(m_scrollX - 16);
        return true;
    case WXK_RIGHT:
        SetScrollXClamped(m_scrollX + 16);
        return true;
    case WXK_SPACE:
        if (cur >= 0) {
            // Ctrl with Space flips the focused row; plain Space can only select it. Other
            // selected rows stay as they are.
            if (ctrl && !(m_style & LVS_SINGLESEL))
                ChangeState(cur, GetItemState(cur, LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED, true);
            else
                ChangeState(cur, LVIS_SELECTED, LVIS_SELECTED, true);
        }
        return true;
    default:
        return false;
    }
    // Steps past either end stop there: Up on row 0 gives -1 and comes back as 0.
    next = std::clamp(next, 0, count - 1);
    // Shift selects from the anchor to the new row and leaves the anchor in place, so further keys
    // can grow or shrink the range.
    if (shift && !(m_style & LVS_SINGLESEL) && m_anchor >= 0) {
        const int anchor = m_anchor;
        SetItemState(-1, 0, LVIS_SELECTED);
        for (int i = std::min(anchor, next); i <= std::max(anchor, next); ++i)
            ChangeState(i, LVIS_SELECTED, LVIS_SELECTED, true);
        ChangeState(next, LVIS_FOCUSED, LVIS_FOCUSED, false);
        m_anchor = anchor;
        EnsureVisible(next, false);
    } else if (ctrl && !(m_style & LVS_SINGLESEL)) {
        // Ctrl moves the focus and leaves the selection alone, so Space can then pick single rows.
        ChangeState(next, LVIS_FOCUSED, LVIS_FOCUSED, false);
        EnsureVisible(next, false);
    } else {
        SelectOnly(next);
    }
    return true;
}

void CListCtrl::OnKeyDownEvent(wxKeyEvent& event)
{
    if (!DefaultKeyDown(event.GetKeyCode(), event.ControlDown(), event.ShiftDown()))
        event.Skip();
}

void CListCtrl::OnColumnClick(int) {}

void CListCtrl::OnHeaderItemClick(int) {}

void CListCtrl::NotifyHeaderItemClick(int index, int button)
{
    // The hook runs before the parent is told.
    OnHeaderItemClick(index);
    NMHeader hd;
    FillHeader(hd.hdr, HDN_ITEMCLICKW);
    hd.iItem = index;
    hd.iButton = button;
    NotifyParent(hd.hdr);
    // This style stops only the column click; the header click above has already been sent.
    if (m_style & LVS_NOSORTHEADER)
        return;
    OnColumnClick(index);
    NMListView nm;
    FillHeader(nm.hdr, LVN_COLUMNCLICK);
    nm.iSubItem = index;
    NotifyParent(nm.hdr);
}

void CListCtrl::NotifyHeaderWidthChanged(int index)
{
    UpdateScrollbars();
    Refresh(false);
    // Negative during a drag, when only the layout follows; the parent hears of the width once the
    // drag ends.
    if (index >= 0) {
        NMHeader hd;
        FillHeader(hd.hdr, HDN_ENDTRACKW);
        hd.iItem = index;
        NotifyParent(hd.hdr);
    }
}

void CListCtrl::FillHeader(NMHDR& hdr, int code) const
{
    hdr.hwndFrom = const_cast<CListCtrl*>(this);
    hdr.idFrom = GetId();
    hdr.code = code;
}

LRESULT CListCtrl::NotifyParent(NMHDR& hdr) const
{
    const wnd::TargetId target = wnd::TargetOf(GetParent());
    // Without a parent that takes messages the answer is 0.
    if (target == wnd::kNoTarget)
        return 0;
    // The parent gets a pointer to the caller's own structure, good only during the call; this is
    // also how it hands back an answer, as for LVN_GETDISPINFOW.
    return wnd::Send(target, WM_NOTIFY, static_cast<WPARAM>(GetId()), reinterpret_cast<LPARAM>(&hdr));
}
