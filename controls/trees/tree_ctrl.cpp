// The custom-drawn tree control: items, images, state images, sorting, hit
// tests, painting, input and the notifications to the parent.
#include "controls/trees/tree_ctrl.h"

#include "controls/skin/colorref.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <algorithm>
#include <climits>

#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/utils.h>

// One node of the tree. It owns its children, so erasing a node from its parent's list frees the
// whole subtree. The public handle HTREEITEM is the address of the node, which stays put when the
// list around it grows or is sorted, since the list holds pointers. The hidden root has a null
// parent, and that ends every walk upwards.
struct CTreeItemNode {
    wxString text;
    unsigned state = 0;
    int image = 0;
    int selectedImage = 0;
    LPARAM data = 0;
    CTreeItemNode* parent = nullptr;
    size_t index = 0; // position among the parent's children
    std::vector<std::unique_ptr<CTreeItemNode>> children;
};

namespace {

// Box of a state image inside its 16-pixel slot.
constexpr int kTreeCheckSide = 13;

// Any value with a high byte set (CLR_DEFAULT, -1) means the default colour.
bool IsDefaultColour(COLORREF c) { return (c & 0xFF000000u) != 0; }

} // namespace

CTreeCtrl::CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : m_root(std::make_unique<CTreeItemNode>())
{
    // Set before Create because the window exists only from there on. wxAutoBufferedPaintDC in
    // Paint needs this style, and with it nothing erases the background, so Paint has to fill the
    // whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS lets the arrow keys reach the control instead of being used up for dialog
    // navigation.
    Create(parent, id, pos, size, wxBORDER_SIMPLE | wxWANTS_CHARS | wxVSCROLL);
    // A taller window lowers the highest top row allowed, so the current one is clamped again.
    // With 20 rows and a page growing from 5 to 10 rows, top row 15 becomes 10.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        ScrollToRow(m_topRow);
        e.Skip();
    });
    // One wheel notch (rotation 120, delta 120) moves three rows, and a positive rotation scrolls
    // up. The lower bound of 1 keeps a zero delta from dividing by zero.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        ScrollToRow(m_topRow - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * 3);
    });
    Bind(wxEVT_SCROLLWIN_TOP, [this](wxScrollWinEvent&) { ScrollToRow(0); });
    // Any row past the end will do, as ScrollToRow clamps it to the start of the last page.
    Bind(wxEVT_SCROLLWIN_BOTTOM, [this](wxScrollWinEvent&) { ScrollToRow(INT_MAX / 2); });
    Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow - 1); });
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow + 1); });
    Bind(wxEVT_SCROLLWIN_PAGEUP, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow - RowsPerPage()); });
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, [this](wxScrollWinEvent&) { ScrollToRow(m_topRow + RowsPerPage()); });
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) { ScrollToRow(e.GetPosition()); });
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [this](wxScrollWinEvent& e) { ScrollToRow(e.GetPosition()); });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    // m_selectAction is set only while the handler runs. A selection change made inside it, also
    // by an override of OnLButtonDown, is reported to the parent as made by the mouse; calls from
    // program code report TVC_UNKNOWN.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        m_selectAction = TVC_BYMOUSE;
        OnLButtonDown(e.GetPosition());
        m_selectAction = TVC_UNKNOWN;
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnDoubleClick(e.GetPosition()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLButtonUp(e.GetPosition()); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        m_selectAction = TVC_BYMOUSE;
        OnRButtonDown(e.GetPosition());
        m_selectAction = TVC_UNKNOWN;
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { OnMouseMove(e); });
    // The hot item is dropped without an NM_HOVER, which is sent from OnMouseMove only.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        m_hotItem = nullptr;
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        // TVN_KEYDOWN goes to the owner first; the key itself to the handler.
        OnNotifyKeyDown(e.GetKeyCode());
        m_selectAction = TVC_BYKEYBOARD;
        OnKeyDown(e.GetKeyCode());
        m_selectAction = TVC_UNKNOWN;
    });
    // The dotted frame around the selected label is drawn only with the focus, so gaining or
    // losing it needs a repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
}

// Defined here and not in the header, because deleting the root needs the complete CTreeItemNode.
// The nodes go without OnDeleteItem being called for them.
CTreeCtrl::~CTreeCtrl() = default;

// The hidden root is not in m_items, nor are null, TVI_FIRST and TVI_LAST, so all of them are
// refused. Methods that accept the root test for it before they call this.
bool CTreeCtrl::Owns(HTREEITEM item) const
{
    // Looked up by address only: a stale handle is never dereferenced.
    return item && m_items.Contains(item);
}

// Many changes in a row cost one Refresh: the flag stays set until Paint clears it, and requests
// in between return at once.
void CTreeCtrl::RequestRepaint()
{
    if (m_redrawOff || m_repaintPending)
        return;
    m_repaintPending = true;
    Refresh(false);
}

void CTreeCtrl::SetRedraw(bool on)
{
    m_redrawOff = !on;
    if (on) {
        // A request made before redraw went off may have left the flag set. Without this reset the
        // request below would be swallowed.
        m_repaintPending = false;
        RequestRepaint();
    }
}

// Restores the rule that a node's index equals its position in the parent's list. The sibling
// steps, DeleteItem and InsertItem rely on it, so each change of a list's order or length must end
// here or set the index itself.
void CTreeCtrl::Renumber(CTreeItemNode* parent, size_t from)
{
    auto& list = parent->children;
    for (size_t i = from; i < list.size(); ++i)
        list[i]->index = i;
}

HTREEITEM CTreeCtrl::InsertItem(const wxString& text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const wxString& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent,
                      after);
}

// The other two forms end here. A null parent means the hidden root, and any other parent has to
// be a live item or nothing is inserted. The new handle is the node's address, taken before the
// list takes over ownership.
HTREEITEM CTreeCtrl::InsertItem(unsigned mask, const wxString& text, int image, int selectedImage, unsigned state,
                                unsigned stateMask, LPARAM data, HTREEITEM parent, HTREEITEM after)
{
    CTreeItemNode* owner = parent == TVI_ROOT ? m_root.get() : parent;
    if (owner != m_root.get() && !Owns(owner))
        return nullptr;
    auto node = std::make_unique<CTreeItemNode>();
    if (mask & TVIF_TEXT)
        node->text = text;
    if (mask & TVIF_IMAGE)
        node->image = image;
    if (mask & TVIF_SELECTEDIMAGE)
        node->selectedImage = selectedImage;
    if (mask & TVIF_PARAM)
        node->data = data;
    // Set before the caller's state is merged in, so a state mask covering 0xF000 overrides the
    // empty check box. State 0x3000 with that mask turns 0x1000 into 0x3000, a checked box.
    if (m_checkBoxes)
        node->state = INDEXTOSTATEIMAGEMASK(1);
    if (mask & TVIF_STATE) {
        // Selection lives in m_selected alone, so an item cannot be inserted as selected; the bit
        // is dropped from the mask.
        stateMask &= ~TVIS_SELECTED;
        node->state = (node->state & ~stateMask) | (state & stateMask);
    }
    node->parent = owner;
    HTREEITEM handle = node.get();
    auto& list = owner->children;
    // The end is the default. It also serves when after is null, stale or a child of another
    // parent, so a bad position never makes the insert fail. A valid after with index 2 gives
    // position 3.
    size_t where = list.size();
    if (after == TVI_FIRST)
        where = 0;
    else if (after != TVI_LAST && Owns(after) && after->parent == owner)
        where = after->index + 1;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(where), std::move(node));
    // Appending, the usual case, only sets the new index and leaves the siblings alone. An insert
    // further forward shifts all that follow, so these are renumbered.
    if (where + 1 == list.size())
        handle->index = where;
    else
        Renumber(owner, where);
    m_items.Insert(handle);
    m_scrollDirty = true;
    RequestRepaint();
    return handle;
}

// Clears each handle the control holds to the item or to something below it. Every walk goes from
// the held handle up to the root and looks for the item on the way. It has to run while the nodes
// still exist, because it reads their parent pointers. The parent window is not told that the
// selection went.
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
            // The pressed item is going, so a drag waiting for mouse movement must not start.
            m_dragArmed = false;
            break;
        }
    }
    for (HTREEITEM s = m_hotItem; s; s = s->parent) {
        if (s == item) {
            m_hotItem = nullptr;
            break;
        }
    }
}

// Takes a subtree out of m_items, children before their parent, but frees nothing; the caller
// erases the nodes afterwards. OnDeleteItem runs while the loops above it are walking the child
// lists, so an override must not insert or delete items there.
void CTreeCtrl::ForgetSubtree(HTREEITEM item)
{
    for (const auto& child : item->children)
        ForgetSubtree(child.get());
    // Called before the erase so that the getters, which check Owns, still answer for the item
    // inside the hook.
    OnDeleteItem(item);
    m_items.Erase(item);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!Owns(item))
        return false;
    Unlink(item);
    ForgetSubtree(item);
    // Parent and index are copied out first, as the erase below frees the item.
    CTreeItemNode* parent = item->parent;
    const size_t at = item->index;
    parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(at));
    // The siblings behind the gap move up one: after deleting index 1 of four, the former 2 and 3
    // become 1 and 2.
    Renumber(parent, at);
    m_scrollDirty = true;
    RequestRepaint();
    return true;
}

// OnDeleteItem runs for every item here too. The selection is cleared only after these calls, so a
// hook can still see it, whereas DeleteItem clears it first. No TVN_SELCHANGEDW is sent.
void CTreeCtrl::DeleteAllItems()
{
    for (const auto& child : m_root->children)
        ForgetSubtree(child.get());
    m_root->children.clear();
    m_items.Clear();
    m_selected = nullptr;
    m_pressedItem = nullptr;
    m_hotItem = nullptr;
    m_dragArmed = false;
    m_topRow = 0;
    m_scrollDirty = true;
    RequestRepaint();
}

// Gives the first top-level item, not the hidden root node, which no getter hands out. The tree
// can have several top-level items; the others are its next siblings.
HTREEITEM CTreeCtrl::GetRootItem() const
{
    return m_root->children.empty() ? nullptr : m_root->children.front().get();
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    // TVI_ROOT is null, so a null item asks for the first top-level item and is not refused.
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
    return item->index + 1 < list.size() ? list[item->index + 1].get() : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    if (!Owns(item) || item->index == 0)
        return nullptr;
    return item->parent->children[item->index - 1].get();
}

// Null for a top-level item, so a caller climbing the tree ends there and never sees the hidden
// root.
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

wxString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return Owns(item) ? item->text : wxString();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const wxString& text)
{
    if (!Owns(item))
        return false;
    item->text = text;
    RequestRepaint();
    return true;
}

// TVIS_SELECTED is worked out from m_selected on each call and never read from the node, so two
// items cannot both report it.
unsigned CTreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const
{
    if (!Owns(item))
        return 0;
    unsigned state = item->state & ~TVIS_SELECTED;
    if (item == m_selected)
        state |= TVIS_SELECTED;
    return state & mask;
}

// Sets or clears the selection without a notification and without scrolling; SelectItem does both.
// Clearing the bit on an item that is not selected changes nothing.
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
    // Bits outside the mask are kept: state 0x1020 set to 0x3000 with mask 0xF000 becomes 0x3020,
    // still expanded.
    item->state = (item->state & ~mask) | (state & mask);
    RequestRepaint();
    return true;
}

bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    if (!Owns(item))
        return false;
    image = item->image;
    selectedImage = item->selectedImage;
    return true;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!Owns(item))
        return false;
    item->image = image;
    item->selectedImage = selectedImage;
    RequestRepaint();
    return true;
}

LPARAM CTreeCtrl::GetItemData(HTREEITEM item) const
{
    return Owns(item) ? item->data : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, LPARAM data)
{
    if (!Owns(item))
        return false;
    item->data = data;
    return true;
}

// Sorts one level only; grandchildren keep their order. The sort moves the owning pointers and not
// the nodes, so handles, the selection and the expanded state stay valid.
bool CTreeCtrl::SortChildrenCB(const TVSORTCB& sort)
{
    CTreeItemNode* parent = sort.hParent == TVI_ROOT ? m_root.get() : sort.hParent;
    if (!sort.lpfnCompare || (parent != m_root.get() && !Owns(parent)))
        return false;
    auto& list = parent->children;
    // The callback must give a consistent order, as std::stable_sort requires. It sees only the
    // item data, not the text or the handle.
    std::stable_sort(list.begin(), list.end(), [&sort](const auto& a, const auto& b) {
        return sort.lpfnCompare(a->data, b->data, sort.lParam) < 0;
    });
    Renumber(parent, 0);
    m_scrollDirty = true;
    RequestRepaint();
    return true;
}

// Any value of which other than TVSIL_STATE means the item images. The caller keeps ownership of
// both lists, so a list must outlive its use here or be replaced first.
wxImageList* CTreeCtrl::SetImageList(wxImageList* list, int which)
{
    wxImageList*& slot = which == TVSIL_STATE ? m_stateImageList : m_imageList;
    wxImageList* previous = slot;
    slot = list;
    RequestRepaint();
    return previous;
}

wxImageList* CTreeCtrl::GetImageList(int which) const
{
    return which == TVSIL_STATE ? m_stateImageList : m_imageList;
}

// Turning it on touches no existing item; only later inserts get a box. Turning it off visits
// every item, also under collapsed parents, with a work list in place of recursion.
void CTreeCtrl::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
    if (on)
        return;
    std::vector<CTreeItemNode*> pending{m_root.get()};
    while (!pending.empty()) {
        CTreeItemNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            child->state &= ~TVIS_STATEIMAGEMASK;
            pending.push_back(child.get());
        }
    }
    RequestRepaint();
}

COLORREF CTreeCtrl::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_bkColor;
    m_bkColor = colour;
    RequestRepaint();
    return previous;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColor;
    m_textColor = colour;
    RequestRepaint();
    return previous;
}

// No repaint is requested, as Paint does not use this colour.
COLORREF CTreeCtrl::SetInsertMarkColor(COLORREF colour)
{
    const COLORREF previous = m_insertMarkColor;
    m_insertMarkColor = colour;
    return previous;
}

wxColour CTreeCtrl::LabelColour() const
{
    return IsDefaultColour(m_textColor) ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)
                                        : ToWxColour(m_textColor);
}

// Returns 0 when the parent cannot receive messages, which callers read as "not handled". The
// record lives on this stack frame, so the receiver must copy what it wants to keep.
LRESULT CTreeCtrl::NotifyParent(int code, unsigned action, HTREEITEM oldItem, HTREEITEM newItem,
                                const wxPoint& point) const
{
    const wnd::TargetId target = wnd::TargetOf(GetParent());
    if (target == wnd::kNoTarget)
        return 0;
    NMTREEVIEW nm;
    nm.hdr.hwndFrom = const_cast<CTreeCtrl*>(this);
    nm.hdr.idFrom = GetId();
    nm.hdr.code = code;
    nm.action = action;
    // A null or unknown handle leaves its part of the record at null and zeros.
    if (Owns(oldItem))
        nm.itemOld = {oldItem, GetItemState(oldItem, ~0u), oldItem->data};
    if (Owns(newItem))
        nm.itemNew = {newItem, GetItemState(newItem, ~0u), newItem->data};
    nm.ptDrag = point;
    return wnd::Send(target, WM_NOTIFY, static_cast<WPARAM>(GetId()), reinterpret_cast<LPARAM>(&nm));
}

void CTreeCtrl::ChangeSelection(HTREEITEM item, unsigned action)
{
    if (item == m_selected)
        return;
    HTREEITEM old = m_selected;
    // Stored before the parent is told, so a handler asking GetSelectedItem gets the new item, and
    // the record shows TVIS_SELECTED on the new item and not on the old.
    m_selected = item;
    NotifyParent(TVN_SELCHANGEDW, action, old, item);
}

// Sets or clears the bit even on an item without children; VisibleRows tests for both, so the bit
// takes effect once children arrive. An unknown code is refused before anything changes.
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
                // The notification lets the owner change the tree, so the walk ends here and does
                // not follow s any further.
                ChangeSelection(item, m_selectAction);
                break;
            }
        }
    }
    RequestRepaint();
    return true;
}

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (item && !Owns(item))
        return false;
    ChangeSelection(item, m_selectAction);
    // Checked a second time because the owner may have deleted the item while handling the
    // selection change.
    if (item && Owns(item))
        EnsureVisible(item);
    RequestRepaint();
    return true;
}

// Counts whole rows only: a client height of 100 holds 5 rows of 18 pixels. At least 1 is
// returned, so paging always moves and the scroll bar gets a usable page size.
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
    // The last page stays full where possible: with 30 rows and 10 per page the top row is at most
    // 20, so a request for 25 gives 20. With fewer rows than a page it is 0.
    m_topRow = std::clamp(row, 0, std::max(0, count - RowsPerPage()));
    UpdateScrollBar();
    Refresh(false);
}

// Opens the ancestors first, since a row number exists only for an item with all of them expanded.
// It then scrolls as little as needed: with top row 3 and 5 rows per page, row 12 makes 8 the top
// row. The last branch scrolls nowhere but still updates the bar, because opening ancestors may
// have added rows.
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

// Lists the items not hidden by a collapsed ancestor, top to bottom, whether or not they are
// scrolled into view. An expanded A with child A1, followed by B, gives A at depth 0, A1 at 1 and
// B at 0. The list is built anew on each call, so its cost grows with the number of open rows.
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
        // This reference is good only until the push below, which may move the stack's storage.
        // The child, its depth and the step to the next sibling are therefore all taken before it.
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

// Searches the open rows from the top. Gives -1 for null and for an item under a collapsed
// ancestor.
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

// Measures with the same font that Paint uses. The 6 extra pixels cover the 3 that DrawItemLabel
// leaves on the left and as many on the right. The item is not checked here, so callers pass a
// live one.
int CTreeCtrl::LabelWidth(HTREEITEM item) const
{
    wxClientDC dc(const_cast<CTreeCtrl*>(this));
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetFont(font.IsOk() ? font : GetFont());
    return dc.GetTextExtent(item->text).x + 6;
}

// The size of image 0 stands for all images in the list. An 18-pixel image gives a slot of 20, and
// no list or an empty one gives 0.
int CTreeCtrl::ImageSlotWidth() const
{
    if (!m_imageList || m_imageList->GetImageCount() == 0)
        return 0;
    int width = 0;
    int height = 0;
    m_imageList->GetSize(0, width, height);
    return width + kImageGap;
}

// Must add up the same parts as Paint and HitTest. At depth 1 with a state image and 18-pixel
// images the label starts at 38 + 16 + 20 = 74.
int CTreeCtrl::LabelLeft(HTREEITEM item, int depth) const
{
    int x = (depth + 1) * kIndent;
    if (item->state & TVIS_STATEIMAGEMASK)
        x += kStateImageWidth;
    return x + ImageSlotWidth();
}

// Finds the row from y, then goes through its parts from left to right. At depth 0 with a state
// image and 18-pixel images, x 0 to 18 is the button, 19 to 34 the state image, 35 to 54 the icon,
// and the label starts at 55. The item is also returned for hits on the indent or right of the
// label, so callers have to look at the flags.
HTREEITEM CTreeCtrl::HitTest(const wxPoint& point, unsigned* flags) const
{
    unsigned hit = TVHT_NOWHERE;
    HTREEITEM found = nullptr;
    const std::vector<Row> rows = VisibleRows();
    // With top row 3, y 40 lies in row 40 / 18 + 3 = 5. Negative y is sorted out first because the
    // division rounds towards zero and would put -5 in the top row.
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
            const int image = ImageSlotWidth();
            // TVHT_NOWHERE doubles as "not decided yet": once a part has matched, the later tests
            // are skipped.
            if (hit == TVHT_NOWHERE && image > 0) {
                if (point.x < x + image)
                    hit = TVHT_ONITEMICON;
                x += image;
            }
            if (hit == TVHT_NOWHERE)
                hit = point.x < x + LabelWidth(r.item) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
        }
    }
    if (flags)
        *flags = hit;
    return found;
}

// Succeeds for any open row, also one scrolled out of the window: row 2 with top row 5 gives a top
// of -54. Only an item under a collapsed ancestor, or an unknown one, fails and leaves rect
// untouched.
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
        *rect = wxRect(LabelLeft(item, rows[i].depth), top, LabelWidth(item), kRowHeight);
        return true;
    }
    return false;
}

// Works back from the label: one starting at 74 with a 20-pixel slot puts the image at 54, 18
// wide. The height is that of the row and not of the picture.
bool CTreeCtrl::GetItemImageRect(HTREEITEM item, wxRect* rect) const
{
    const int slot = ImageSlotWidth();
    wxRect label;
    if (slot == 0 || !GetItemRect(item, &label, true))
        return false;
    *rect = wxRect(label.x - slot, label.y, slot - kImageGap, kRowHeight);
    return true;
}

wxSize CTreeCtrl::DoGetBestSize() const
{
    return wxSize(200, std::max<int>(4, static_cast<int>(VisibleRows().size())) * kRowHeight + 2);
}

wxPoint CTreeCtrl::CursorClientPos() const
{
    return ScreenToClient(wxGetMousePosition());
}

// The button only opens or closes the item, while the state image, icon and label select it. A
// drag can start from the icon or label but not from the state image. OnNotifyClick comes last,
// for clicks on empty space too, so the hook already sees the new selection.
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

// The second press of a fast pair arrives as a double click. Away from icon and label it is
// handled as a plain press, so quick clicks on a button or check box all count. On them the parent
// is asked first, and Owns is tested after its answer because it may have deleted the item.
void CTreeCtrl::OnDoubleClick(const wxPoint& point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (!(item && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))) {
        m_selectAction = TVC_BYMOUSE;
        OnLButtonDown(point);
        m_selectAction = TVC_UNKNOWN;
        return;
    }
    // The owner may take the double click; otherwise the item opens or closes.
    if (NotifyParent(NM_DBLCLK, TVC_BYMOUSE, nullptr, item, point) == 0 && Owns(item))
        Expand(item, TVE_TOGGLE);
}

void CTreeCtrl::OnMouseMove(wxMouseEvent& e)
{
    if (!e.LeftIsDown() && !e.RightIsDown() && !e.MiddleIsDown()) {
        unsigned flags = 0;
        HTREEITEM item = HitTest(e.GetPosition(), &flags);
        // Indent, button and the space right of the label do not count as being over the item.
        m_hotItem = (flags & TVHT_ONITEM) ? item : nullptr;
        NotifyParent(NM_HOVER, TVC_UNKNOWN, nullptr, m_hotItem, e.GetPosition());
        return;
    }
    if (!m_dragArmed || !e.LeftIsDown())
        return;
    const wxPoint d = e.GetPosition() - m_pressPoint;
    // The mouse has to move more than 4 pixels along one axis, so 4 is still a click and 5 a drag.
    // Disarming before the call makes OnBeginDrag run once per press.
    if (std::abs(d.x) > kDragDistance || std::abs(d.y) > kDragDistance) {
        m_dragArmed = false;
        if (Owns(m_pressedItem))
            OnBeginDrag(m_pressedItem);
    }
}

// With nothing selected, up and down pick the first row. At either end of the list the same item
// is selected again, which sends no notification but scrolls it back into view.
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
        // Left closes an open item first and moves to the parent only on the next press. Right
        // mirrors this: it opens first, then goes to the first child.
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

// Fills a background only for the selected label, as Paint has already coloured the rest. It
// leaves pen, brush and text colour changed, so Paint sets its own before each shape.
void CTreeCtrl::DrawItemLabel(wxDC& dc, HTREEITEM item, const wxRect& textRect, bool selected)
{
    if (selected) {
        const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        dc.SetPen(back);
        dc.SetBrush(back);
        dc.DrawRectangle(textRect);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetTextForeground(LabelColour());
    }
    dc.DrawText(item->text, textRect.x + 3, textRect.y + 2);
}

void CTreeCtrl::DrawStateImage(wxDC& dc, int image, const wxRect& rect)
{
    if (image < 1 || image > 3)
        return;
    // Centres the box in the slot: for 16 x 18 pixels it lies 1 to the right and 2 down. The
    // partial mark is then a 7 x 7 square inside it.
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
    // Cleared first, so that a change made while painting can ask for another paint.
    m_repaintPending = false;
    // Inserts and deletes only set the flag, so filling a large tree counts the rows once here and
    // not once per item. The top row is clamped directly because ScrollToRow would invalidate the
    // window again.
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
    dc.SetBrush(wxBrush(IsDefaultColour(m_bkColor) ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                                   : ToWxColour(m_bkColor)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    dc.SetFont(font.IsOk() ? font : GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const std::vector<Row> rows = VisibleRows();
    const wxColour lines(160, 160, 160);
    const int imageSlot = ImageSlotWidth();
    for (size_t i = static_cast<size_t>(std::max(0, m_topRow)); i < rows.size(); ++i) {
        const int top = (static_cast<int>(i) - m_topRow) * kRowHeight;
        if (top > size.y)
            break;
        HTREEITEM item = rows[i].item;
        const int buttonLeft = rows[i].depth * kIndent;
        if (!item->children.empty()) {
            // The 9-pixel box sits 5 pixels into the indent and 4 below the row's top. The
            // horizontal line is always drawn; the vertical one turns it into a plus for a closed
            // item.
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
        // The number sits in bits 12 to 15, so 0x3000 gives 3. Zero means no state image, and then
        // no room is kept for one.
        const int stateImage = static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> 12);
        if (stateImage) {
            const wxRect slot(x, top, kStateImageWidth, kRowHeight);
            // The number is used directly as the list index, so picture 0 is never shown. Numbers
            // beyond the list fall back to the drawn boxes.
            if (m_stateImageList && stateImage < m_stateImageList->GetImageCount()) {
                int w = 0;
                int h = 0;
                m_stateImageList->GetSize(stateImage, w, h);
                m_stateImageList->Draw(stateImage, dc, slot.x + (slot.width - w) / 2, top + (kRowHeight - h) / 2,
                                       wxIMAGELIST_DRAW_TRANSPARENT);
            } else {
                DrawStateImage(dc, stateImage, slot);
            }
            x += kStateImageWidth;
        }
        if (imageSlot > 0) {
            const bool selected = item == m_selected;
            const int image = selected ? item->selectedImage : item->image;
            // An index outside the list, such as -1, draws nothing, but the slot is still skipped
            // below so that labels stay aligned with what HitTest and LabelLeft expect. A slot
            // wider than 0 also means m_imageList is not null.
            if (image >= 0 && image < m_imageList->GetImageCount()) {
                int w = 0;
                int h = 0;
                m_imageList->GetSize(image, w, h);
                m_imageList->Draw(image, dc, x, top + (kRowHeight - h) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
            }
            x += imageSlot;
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
