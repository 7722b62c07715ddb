// The group and device tree: check propagation, messages, drag source, colours.
#include "controls/trees/dg_tree_ctrl.h"

#include "controls/window/clipboard_formats.h"

#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <memory>

#include <wx/dataobj.h>
#include <wx/dc.h>
#include <wx/dnd.h>
#include <wx/settings.h>

namespace {

// One runner shared by all trees, built at first use. While it is empty, OnBeginDrag runs the
// toolkit's own drag.
CDGTreeCtrl::DragRunner& DgTreeDragRunner()
{
    static CDGTreeCtrl::DragRunner runner;
    return runner;
}

// The format under which the drag data is offered: one name per number.
wxDataFormat DgTreeDragFormat(int32_t format) { return ClipboardDataFormat(static_cast<uint32_t>(format)); }

} // namespace

// Applies to every tree at once; passing an empty function brings the default drag back.
void CDGTreeCtrl::SetDragRunner(DragRunner runner)
{
    DgTreeDragRunner() = std::move(runner);
}

CDGTreeCtrl::CDGTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CTreeCtrl(parent, id, pos, size)
{
}

void CDGTreeCtrl::SendToParent(uint32_t msg, HTREEITEM item, LPARAM lParam)
{
    // Message 0 would be WM_NULL, which has no effect.
    if (msg == 0)
        return;
    wnd::Send(wnd::TargetOf(GetParent()), msg, reinterpret_cast<WPARAM>(item), lParam);
}

// The order is item, descendants, ancestors, message, so the parent finds the whole tree settled
// when it hears of the change. Returned is the result for the item itself, not for the
// propagation.
bool CDGTreeCtrl::SetItemCheck(HTREEITEM item, unsigned stateBits, unsigned mask, bool propagate)
{
    const bool result = SetItemState(item, stateBits, mask);
    // The state image number sits from bit 12 up, so 0x1000 is image 1. Smaller values hold only
    // other state bits and have nothing to propagate. For the message the shift turns 0x3000 back
    // into 3.
    if (stateBits >= INDEXTOSTATEIMAGEMASK(1)) {
        if (propagate)
            SetSubtreeCheck(item, stateBits);
        UpdateParentChecks(*this, item, stateBits);
        SendToParent(m_checkMessage, item, static_cast<LPARAM>(stateBits >> 12));
    }
    return result;
}

void CDGTreeCtrl::SetSubtreeCheck(HTREEITEM item, unsigned stateBits)
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        // Items without a check box are left alone, but the recursion still goes through them,
        // since their children may have one. SetItemState is used rather than SetItemCheck, so the
        // descendants cause no messages of their own.
        if (GetStateImage(child) != 0)
            SetItemState(child, stateBits, TVIS_STATEIMAGEMASK);
        SetSubtreeCheck(child, stateBits);
    }
}

void CDGTreeCtrl::UpdateParentChecks(CTreeCtrl& tree, HTREEITEM item, unsigned stateBits)
{
    const unsigned wanted = stateBits & TVIS_STATEIMAGEMASK;
    for (HTREEITEM current = item; current;) {
        HTREEITEM parent = tree.GetParentItem(current);
        if (!parent)
            return;
        bool mixed = false;
        for (HTREEITEM s = tree.GetChildItem(parent); s && !mixed; s = tree.GetNextSiblingItem(s)) {
            const unsigned state = tree.GetItemState(s, TVIS_STATEIMAGEMASK);
            // Siblings without a state image do not count. If one of two checked items changes to
            // 1, wanted is 0x1000 and the other still has 0x3000, so the level is mixed.
            mixed = s != current && state != 0 && state != wanted;
        }
        if (mixed) {
            // One mixed level settles all those above it, because each of them now has a partly
            // checked branch below. They become 2 without further comparison.
            for (HTREEITEM a = parent; a; a = tree.GetParentItem(a)) {
                if (tree.GetStateImage(a) != 0)
                    tree.SetItemState(a, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
            }
            return;
        }
        if (tree.GetStateImage(parent) != 0)
            tree.SetItemState(parent, wanted, TVIS_STATEIMAGEMASK);
        // The parent now stands for its whole branch and is compared with its own siblings for the
        // same state.
        current = parent;
    }
}

int CDGTreeCtrl::GetChildrenCheck(const CTreeCtrl& tree, HTREEITEM item)
{
    int common = 0;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        const int image = tree.GetStateImage(child);
        // The walk stops at the first child without an image: images 3, 0, 1 give 3, while 3, 3, 1
        // give 2, and a first child without one gives 0.
        if (image == 0)
            break;
        if (common == 0)
            common = image;
        else if (common != image)
            return 2;
    }
    return common;
}

// Works from the leaves upward: each child is recalculated before its answer is combined into the
// item's. The result is the combined state of the children, or the item's own image if they yield
// none.
int CDGTreeCtrl::RecalcCheckState(HTREEITEM item, bool walkUp)
{
    if (!item)
        return 0;
    const int own = GetStateImage(item);
    int answer = own;
    if (ItemHasChildren(item)) {
        int combined = 0;
        for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
            // The children are called without walkUp, so the ancestors are recalculated once,
            // after the whole branch is done.
            const int r = RecalcCheckState(child, false);
            if (r == 0)
                break;
            // Zero means no child counted yet. Once two answers differ the value is 2 and stays 2,
            // whatever follows: 3, 1, 1 gives 3, then 2, then 2.
            combined = combined == 0 ? r : (combined == r ? combined : 2);
        }
        if (combined != 0) {
            answer = combined;
            if (combined != own)
                SetItemState(item, INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(combined)), TVIS_STATEIMAGEMASK);
        }
    }
    if (walkUp) {
        // Must go from the bottom up, since each level reads the images that the step before has
        // just written.
        for (HTREEITEM a = GetParentItem(item); a; a = GetParentItem(a)) {
            const int c = GetChildrenCheck(*this, a);
            if (c != 0)
                SetItemState(a, INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(c)), TVIS_STATEIMAGEMASK);
        }
    }
    return answer;
}

void CDGTreeCtrl::OnLButtonDown(const wxPoint& point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    // Kept for the click notifications, which read these flags instead of testing the point again.
    m_hitFlags = flags;
    if (item && (flags & TVHT_ONITEMSTATEICON)) {
        // Only image 3 counts as checked, so a click on a partial box (2) checks it.
        const bool wasChecked = GetStateImage(item) == 3;
        const unsigned next = wasChecked ? 1 : 3;
        if (m_singleItemChecks) {
            SetItemState(item, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK);
            SendToParent(m_checkMessage, item, wasChecked ? 1 : 3);
        } else {
            SetItemCheck(item, INDEXTOSTATEIMAGEMASK(next), TVIS_STATEIMAGEMASK, true);
        }
    } else if (!(item && flags == TVHT_ONITEMLABEL)) {
        // A press that hits neither a check box nor exactly a label, such as one on empty space,
        // gets the default handling and sends no message.
        DefLButtonDown(point);
        return;
    }
    // Sent after any check change and before the default handling. lParam 1 marks a click on the
    // check box, 0 one on the label.
    SendToParent(m_clickMessage, item, (flags & TVHT_ONITEMSTATEICON) ? 1 : 0);
    DefLButtonDown(point);
}

void CDGTreeCtrl::OnLButtonUp(const wxPoint& point)
{
    m_dragging = false;
    DefLButtonUp(point);
}

void CDGTreeCtrl::OnKeyDown(int key)
{
    if (key != WXK_SPACE) {
        DefKeyDown(key);
        return;
    }
    // Space ends here without default handling, even when the selected item has no check box and
    // nothing is toggled.
    HTREEITEM item = GetSelectedItem();
    if (item && GetStateImage(item) != 0)
        SetItemCheck(item, INDEXTOSTATEIMAGEMASK(IsItemChecked(item) ? 1 : 3), TVIS_STATEIMAGEMASK, true);
}

LRESULT CDGTreeCtrl::OnNotifyClick()
{
    return (m_hitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
}

LRESULT CDGTreeCtrl::OnNotifyRClick()
{
    HTREEITEM item = HitTest(CursorClientPos());
    if (item) {
        // Remembered and selected before the messages go out, so the parent can already query
        // both. Away from any item the right-click message still goes out, with a null item.
        m_rightClickedItem = item;
        if (m_selectOnRightClick)
            SelectItem(item);
    }
    if (!(m_hitFlags & TVHT_ONITEMSTATEICON))
        SendToParent(m_clickMessage, item, 0);
    SendToParent(m_rightClickMessage, item, 0);
    return 0;
}

void CDGTreeCtrl::OnDeleteItem(HTREEITEM item)
{
    // Drops the handle together with its item, so GetRightClickedItem does not hand out a deleted
    // one.
    if (item == m_rightClickedItem)
        m_rightClickedItem = nullptr;
}

void CDGTreeCtrl::OnBeginDrag(HTREEITEM item)
{
    if (m_dragMessage == 0)
        return;
    // The request lives on the stack, so the parent has to fill it while it handles the message
    // and must not keep the pointer. An answer other than 0 refuses the drag.
    DragRequest request;
    const LRESULT answer = wnd::Send(wnd::TargetOf(GetParent()), m_dragMessage, reinterpret_cast<WPARAM>(item),
                                     reinterpret_cast<LPARAM>(&request));
    // Takes ownership before the answer is looked at, so a buffer supplied along with a refusal is
    // freed too.
    std::unique_ptr<uint8_t[]> owned(request.data);
    if (answer != 0)
        return;
    m_dragging = true;
    // The data object keeps its own copy of the bytes.
    wxCustomDataObject data(DgTreeDragFormat(request.format));
    if (request.data && request.size > 0)
        data.SetData(static_cast<size_t>(request.size), request.data);
    else
        data.SetData(0, nullptr);
    if (DgTreeDragRunner()) {
        // The data object is a local, so a runner may use the reference only during this call.
        DgTreeDragRunner()(data);
    } else {
        wxDropSource source(data, this);
        source.DoDragDrop(wxDrag_AllowMove);
    }
}

void CDGTreeCtrl::DrawItemLabel(wxDC& dc, HTREEITEM item, const wxRect& textRect, bool selected)
{
    if (selected) {
        const wxColour back(49, 106, 197);
        // DrawRectangle outlines with the pen, so the pen takes the fill colour to avoid an edge
        // in another colour.
        dc.SetPen(back);
        dc.SetBrush(back);
        dc.DrawRectangle(textRect);
        dc.SetTextForeground(*wxWHITE);
    } else {
        dc.SetTextForeground(LabelColour());
    }
    dc.DrawText(GetItemText(item), textRect.x + 3, textRect.y + 2);
}
