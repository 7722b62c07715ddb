// The custom-drawn tree control: items, state images, hit tests, painting, input.
#include "controls/trees/tree_ctrl.h"

#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"

#include <algorithm>
#include <climits>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

struct CTreeItemNode {
    wxString text;
    unsigned state = 0;
    CTreeItemNode* parent = nullptr;
    std::vector<std::unique_ptr<CTreeItemNode>> children;
};

namespace {

// Box of a state image inside its 16-pixel slot.
constexpr int kTreeCheckSide = 13;

} // namespace

CTreeCtrl::CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : m_root(std::make_unique<CTreeItemNode>())
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_SIMPLE | wxWANTS_CHARS | wxVSCROLL);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        ScrollToRow(m_topRow);
        e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        ScrollToRow(m_topRow - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * 3);
    });
    Bind(wxEVT_SCROLLWIN_TOP, [this](wxScrollWinEvent&) { ScrollToRow(0); });
    Bind(wxEVT_SCROLLWIN_BOTTOM, [this](wxScrollWinEvent&) { ScrollToRow(INT_MAX / 2); });
    Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow - 1); });
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow + 1); });
    Bind(wxEVT_SCROLLWIN_PAGEUP, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow - RowsPerPage()); });
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow + RowsPerPage()); });
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) { ScrollToRow(e.GetPosition()); });
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [this](wxScrollWinEvent& e) { ScrollToRow(e.GetPosition()); });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { OnLButtonDown(e.GetPosition()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        unsigned flags = 0;
        HTREEITEM item = HitTest(e.GetPosition(), &flags);
        if (item && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
            Expand(item, TVE_TOGGLE);
        else
            OnLButtonDown(e.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLButtonUp(e.GetPosition()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { OnRButtonDown(e.GetPosition()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (!m_dragArmed || !e.LeftIsDown())
            return;
        const wxPoint d = e.GetPosition() - m_pressPoint;
        if (std::abs(d.x) > kDragDistance || std::abs(d.y) > kDragDistance) {
            m_dragArmed = false;
            if (Owns(m_pressedItem))
                OnBeginDrag(m_pressedItem);
        }
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // TVN_KEYDOWN goes to the owner first; the key itself to the handler.
        OnNotifyKeyDown(e.GetKeyCode());
        OnKeyDown(e.GetKeyCode());
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
}

CTreeCtrl::~CTreeCtrl() = default;

bool CTreeCtrl::Owns(HTREEITEM item) const
{
    // Looked up by address only: a stale handle is never dereferenced.
    return item && m_items.count(item) != 0;
}

HTREEITEM CTreeCtrl::InsertItem(const wxString& text, HTREEITEM parent, HTREEITEM after)
{
    CTreeItemNode* owner = parent == TVI_ROOT ? m_root.get() : parent;
    if (owner != m_root.get() && !Owns(owner))
        return nullptr;
    auto node = std::make_unique<CTreeItemNode>();
    node->text = text;
    node->parent = owner;
    HTREEITEM handle = node.get();
    auto& list = owner->children;
    auto where = list.end();
    if (after == TVI_FIRST) {
        where = list.begin();
    } else if (after != TVI_LAST && after) {
        where = std::find_if(list.begin(), list.end(), [after](const auto& c) { return c.get() == after; });
        if (where != list.end())
            ++where;
    }
    list.insert(where, std::move(node));
    m_items.insert(handle);
    m_scrollDirty = true;
    Refresh(false);
    return handle;
}

void CTreeCtrl::Unlink(HTREEITEM item)
{
    for (HTREEITEM s = m_selected; s; s = s->parent) {
        if (s == item) {
            m_selected = nullptr;
            break;
        }
    }
    for (HTREEITEM s = m_pressedItem; s; s = s->parent) {
        if (s == item) {
            m_pressedItem = nullptr;
            m_dragArmed = false;
            break;
        }
    }
}

void CTreeCtrl::ForgetSubtree(HTREEITEM item)
{
    for (const auto& child : item->children)
        ForgetSubtree(child.get());
    OnDeleteItem(item);
    m_items.erase(item);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Owns(item))
        return false;
    Unlink(item);
    ForgetSubtree(item);
    auto& list = item->parent->children;
    list.erase(std::find_if(list.begin(), list.end(), [item](const auto& c) { return c.get() == item; }));
    m_scrollDirty = true;
    Refresh(false);
    return true;
}

void CTreeCtrl::DeleteAllItems()
{
    for (const auto& child : m_root->children)
        ForgetSubtree(child.get());
    m_root->children.clear();
    m_items.clear();
    m_selected = nullptr;
    m_pressedItem = nullptr;
    m_dragArmed = false;
    m_topRow = 0;
    m_scrollDirty = true;
    Refresh(false);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return m_root->children.empty() ? nullptr : m_root->children.front().get();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    const CTreeItemNode* node = item == TVI_ROOT ? m_root.get() : item;
    if (node != m_root.get() && !Owns(item))
        return nullptr;
    return node->children.empty() ? nullptr : node->children.front().get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!Owns(item))
        return nullptr;
    const auto& list = item->parent->children;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].get() == item)
            return list[i + 1].get();
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!Owns(item))
        return nullptr;
    const auto& list = item->parent->children;
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].get() == item)
            return list[i - 1].get();
    }
    return nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    if (!Owns(item) || item->parent == m_root.get())
        return nullptr;
    return item->parent;
}

bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    return Owns(item) && !item->children.empty();
}

size_t CTreeCtrl::GetCount() const
{
    size_t count = 0;
    std::vector<const CTreeItemNode*> stack{m_root.get()};
    while (!stack.empty()) {
        const CTreeItemNode* node = stack.back();
        stack.pop_back();
        for (const auto& c : node->children) {
            ++count;
            stack.push_back(c.get());
        }
    }
    return count;
}

wxString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return Owns(item) ? item->text : wxString();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const wxString& text)
{
    if (!Owns(item))
        return false;
    item->text = text;
    Refresh(false);
    return true;
}

unsigned CTreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const
{
    if (!Owns(item))
        return 0;
    unsigned state = item->state & ~TVIS_SELECTED;
    if (item == m_selected)
        state |= TVIS_SELECTED;
    return state & mask;
}

bool CTreeCtrl::SetItemState(HTREEITEM item, unsigned state, unsigned mask)
{
    if (!Owns(item))
        return false;
    if (mask & TVIS_SELECTED) {
        if (state & TVIS_SELECTED)
            m_selected = item;
        else if (m_selected == item)
            m_selected = nullptr;
    }
    mask &= ~TVIS_SELECTED;
    item->state = (item->state & ~mask) | (state & mask);
    Refresh(false);
    return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, unsigned code)
{
    if (!Owns(item))
        return false;
    const bool expanded = item->state & TVIS_EXPANDED;
    const bool want = code == TVE_TOGGLE ? !expanded : code == TVE_EXPAND;
    if (code != TVE_TOGGLE && code != TVE_EXPAND && code != TVE_COLLAPSE)
        return false;
    item->state = want ? (item->state | TVIS_EXPANDED) : (item->state & ~TVIS_EXPANDED);
    m_scrollDirty = true;
    if (!want) {
        // A selection hidden by the collapse moves up to the collapsed item.
        for (HTREEITEM s = m_selected ? m_selected->parent : nullptr; s; s = s->parent) {
            if (s == item) {
                m_selected = item;
                break;
            }
        }
    }
    Refresh(false);
    return true;
}

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !Owns(item))
        return false;
    m_selected = item;
    if (item)
        EnsureVisible(item);
    Refresh(false);
    return true;
}

int CTreeCtrl::RowsPerPage() const
{
    return std::max(1, GetClientSize().y / kRowHeight);
}

void CTreeCtrl::UpdateScrollBar()
{
    const int count = static_cast<int>(VisibleRows().size());
    SetScrollbar(wxVERTICAL, m_topRow, RowsPerPage(), count);
}

void CTreeCtrl::ScrollToRow(int row)
{
    const int count = static_cast<int>(VisibleRows().size());
    m_topRow = std::clamp(row, 0, std::max(0, count - RowsPerPage()));
    UpdateScrollBar();
    Refresh(false);
}

void CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (!Owns(item))
        return;
    for (HTREEITEM p = item->parent; p && p != m_root.get(); p = p->parent)
        p->state |= TVIS_EXPANDED;
    const int row = RowOf(item);
    if (row < m_topRow)
        ScrollToRow(row);
    else if (row >= m_topRow + RowsPerPage())
        ScrollToRow(row - RowsPerPage() + 1);
    else
        ScrollToRow(m_topRow);
}

std::vector<CTreeCtrl::Row> CTreeCtrl::VisibleRows() const
{
    std::vector<Row> rows;
    struct Frame {
        const CTreeItemNode* node;
        size_t next;
        int depth;
    };
    std::vector<Frame> stack{{m_root.get(), 0, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.node->children.size()) {
            stack.pop_back();
            continue;
        }
        CTreeItemNode* child = f.node->children[f.next++].get();
        const int depth = f.depth;
        rows.push_back({child, depth});
        if ((child->state & TVIS_EXPANDED) && !child->children.empty())
            stack.push_back({child, 0, depth + 1});
    }
    return rows;
}

int CTreeCtrl::RowOf(HTREEITEM item) const
{
    const std::vector<Row> rows = VisibleRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item == item)
            return static_cast<int>(i);
    }
    return -1;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const
{
    const std::vector<Row> rows = VisibleRows();
    const int row = RowOf(item);
    return row >= 0 && row + 1 < static_cast<int>(rows.size()) ? rows[row + 1].item : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const
{
    const std::vector<Row> rows = VisibleRows();
    const int row = RowOf(item);
    return row > 0 ? rows[row - 1].item : nullptr;
}

int CTreeCtrl::LabelWidth(HTREEITEM item) const
{
    wxClientDC dc(const_cast<CTreeCtrl*>(this));
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetFont(font.IsOk() ? font : GetFont());
    return dc.GetTextExtent(item->text).x + 6;
}

HTREEITEM CTreeCtrl::HitTest(const wxPoint& point, unsigned* flags) const
{
    unsigned hit = TVHT_NOWHERE;
    HTREEITEM found = nullptr;
    const std::vector<Row> rows = VisibleRows();
    const int row = point.y >= 0 ? point.y / kRowHeight + m_topRow : -1;
    if (row >= static_cast<int>(rows.size())) {
        hit = TVHT_BELOW;
    } else if (row >= 0 && point.x >= 0) {
        const Row& r = rows[row];
        found = r.item;
        const int buttonLeft = r.depth * kIndent;
        int x = buttonLeft + kIndent;
        if (point.x < buttonLeft) {
            hit = TVHT_ONITEMINDENT;
        } else if (point.x < x) {
            hit = r.item->children.empty() ? TVHT_ONITEMINDENT : TVHT_ONITEMBUTTON;
        } else {
            if (r.item->state & TVIS_STATEIMAGEMASK) {
                if (point.x < x + kStateImageWidth)
                    hit = TVHT_ONITEMSTATEICON;
                x += kStateImageWidth;
            }
            if (hit == TVHT_NOWHERE)
                hit = point.x < x + LabelWidth(r.item) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
        }
    }
    if (flags)
        *flags = hit;
    return found;
}

bool CTreeCtrl::GetItemRect(HTREEITEM item, wxRect* rect, bool textOnly) const
{
    const std::vector<Row> rows = VisibleRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].item != item)
            continue;
        const int top = (static_cast<int>(i) - m_topRow) * kRowHeight;
        if (!textOnly) {
            *rect = wxRect(0, top, GetClientSize().x, kRowHeight);
            return true;
        }
        int x = (rows[i].depth + 1) * kIndent;
        if (item->state & TVIS_STATEIMAGEMASK)
            x += kStateImageWidth;
        *rect = wxRect(x, top, LabelWidth(item), kRowHeight);
        return true;
    }
    return false;
}

wxSize CTreeCtrl::DoGetBestSize() const
{
    return wxSize(200, std::max<int>(4, static_cast<int>(VisibleRows().size())) * kRowHeight + 2);
}

wxPoint CTreeCtrl::CursorClientPos() const
{
    return ScreenToClient(wxGetMousePosition());
}

void CTreeCtrl::DefLButtonDown(const wxPoint& point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    SetFocus();
    m_dragArmed = false;
    if (item && (flags & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE);
    } else if (item && (flags & TVHT_ONITEM)) {
        SelectItem(item);
        if (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) {
            m_pressedItem = item;
            m_pressPoint = point;
            m_dragArmed = true;
        }
    }
    OnNotifyClick();
}

void CTreeCtrl::DefLButtonUp(const wxPoint& /*point*/)
{
    m_dragArmed = false;
}

void CTreeCtrl::DefRButtonDown(const wxPoint& /*point*/)
{
    OnNotifyRClick();
}

void CTreeCtrl::DefKeyDown(int key)
{
    HTREEITEM sel = m_selected;
    const std::vector<Row> rows = VisibleRows();
    if (rows.empty())
        return;
    switch (key) {
    case WXK_UP:
        SelectItem(sel ? (GetPrevVisibleItem(sel) ? GetPrevVisibleItem(sel) : sel) : rows.front().item);
        break;
    case WXK_DOWN:
        SelectItem(sel ? (GetNextVisibleItem(sel) ? GetNextVisibleItem(sel) : sel) : rows.front().item);
        break;
    case WXK_HOME:
        SelectItem(rows.front().item);
        break;
    case WXK_END:
        SelectItem(rows.back().item);
        break;
    case WXK_LEFT:
        if (sel && (sel->state & TVIS_EXPANDED) && !sel->children.empty())
            Expand(sel, TVE_COLLAPSE);
        else if (sel && GetParentItem(sel))
            SelectItem(GetParentItem(sel));
        break;
    case WXK_RIGHT:
        if (sel && !sel->children.empty()) {
            if (!(sel->state & TVIS_EXPANDED))
                Expand(sel, TVE_EXPAND);
            else
                SelectItem(sel->children.front().get());
        }
        break;
    default:
        break;
    }
}

void CTreeCtrl::DrawItemLabel(wxDC& dc, HTREEITEM item, const wxRect& textRect, bool selected)
{
    if (selected) {
        const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        dc.SetPen(back);
        dc.SetBrush(back);
        dc.DrawRectangle(textRect);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    dc.DrawText(item->text, textRect.x + 3, textRect.y + 2);
}

void CTreeCtrl::DrawStateImage(wxDC& dc, int image, const wxRect& rect)
{
    if (image < 1 || image > 3)
        return;
    const wxRect box(rect.x + (rect.width - kTreeCheckSide) / 2, rect.y + (rect.height - kTreeCheckSide) / 2,
                     kTreeCheckSide, kTreeCheckSide);
    DrawCheckBoxColor(dc, box, MakeColorRef(255, 255, 255), MakeColorRef(51, 102, 153));
    const COLORREF mark = MakeColorRef(51, 153, 51);
    if (image == 2)
        FillRectColor(dc, wxRect(box.x + 3, box.y + 3, box.width - 6, box.height - 6), mark);
    else if (image == 3)
        DrawCheckMarkColor(dc, box, mark);
}

void CTreeCtrl::Paint()
{
    if (m_scrollDirty) {
        // Items came, went, opened or closed: the range and the top row follow.
        m_scrollDirty = false;
        const int count = static_cast<int>(VisibleRows().size());
        m_topRow = std::clamp(m_topRow, 0, std::max(0, count - RowsPerPage()));
        UpdateScrollBar();
    }
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetFont(font.IsOk() ? font : GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const std::vector<Row> rows = VisibleRows();
    const wxColour lines(160, 160, 160);
    for (size_t i = static_cast<size_t>(std::max(0, m_topRow)); i < rows.size(); ++i) {
        const int top = (static_cast<int>(i) - m_topRow) * kRowHeight;
        if (top > size.y)
            break;
        HTREEITEM item = rows[i].item;
        const int buttonLeft = rows[i].depth * kIndent;
        if (!item->children.empty()) {
            const wxRect button(buttonLeft + (kIndent - 9) / 2, top + (kRowHeight - 9) / 2, 9, 9);
            dc.SetPen(lines);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(button);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawLine(button.x + 2, button.y + 4, button.x + 7, button.y + 4);
            if (!(item->state & TVIS_EXPANDED))
                dc.DrawLine(button.x + 4, button.y + 2, button.x + 4, button.y + 7);
        }
        int x = buttonLeft + kIndent;
        const int image = static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> 12);
        if (image) {
            DrawStateImage(dc, image, wxRect(x, top, kStateImageWidth, kRowHeight));
            x += kStateImageWidth;
        }
        const wxRect text(x, top, LabelWidth(item), kRowHeight);
        DrawItemLabel(dc, item, text, item == m_selected);
        if (item == m_selected && HasFocus()) {
            dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(text);
        }
    }
}
