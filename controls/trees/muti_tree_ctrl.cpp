// The plain check-box tree: toggling, propagation and selection on click.
#include "controls/trees/muti_tree_ctrl.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

CMutiTreeCtrl::CMutiTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CTreeCtrl(parent, id, pos, size)
{
}

// Updates item, descendants and ancestors in that order and then tells the parent. The message
// does not depend on the state image test: bits below 0x1000 change no other item but are still
// reported, with lParam 0.
bool CMutiTreeCtrl::SetItemCheck(HTREEITEM item, unsigned stateBits, unsigned mask, bool propagate)
{
    const bool result = SetItemState(item, stateBits, mask);
    if (stateBits >= INDEXTOSTATEIMAGEMASK(1)) {
        if (propagate)
            SetSubtreeCheck(item, stateBits);
        CDGTreeCtrl::UpdateParentChecks(*this, item, stateBits);
    }
    if (m_checkMessage != 0)
        wnd::Send(wnd::TargetOf(GetParent()), m_checkMessage, reinterpret_cast<WPARAM>(item),
                  static_cast<LPARAM>(stateBits >> 12));
    return result;
}

void CMutiTreeCtrl::SetSubtreeCheck(HTREEITEM item, unsigned stateBits)
{
    bool first = true;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        if (first || GetStateImage(child) != 0)
            SetItemState(child, stateBits, TVIS_STATEIMAGEMASK);
        first = false;
        // Runs for children without a check box as well, so boxes deeper down are reached. Each
        // level starts with its own first child.
        SetSubtreeCheck(child, stateBits);
    }
}

void CMutiTreeCtrl::OnLButtonDown(const wxPoint& point)
{
    unsigned flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    m_hitFlags = flags;
    // Images 1 and 2 go to 3, and 3 goes to 1, so a partial box becomes checked.
    if (item && (flags & TVHT_ONITEMSTATEICON))
        SetItemCheck(item, INDEXTOSTATEIMAGEMASK(GetStateImage(item) == 3 ? 1 : 3), TVIS_STATEIMAGEMASK, true);
    // TVHT_ONITEM covers the icon, the label and the check box, so toggling a box also selects its
    // item. The selection comes after the check message.
    if (item && (flags & TVHT_ONITEM))
        SelectItem(item);
    DefLButtonDown(point);
}

void CMutiTreeCtrl::OnKeyDown(int key)
{
    if (key != WXK_SPACE) {
        DefKeyDown(key);
        return;
    }
    HTREEITEM item = GetSelectedItem();
    // An item without a check box is left as it is, and the key is still used up.
    if (item && GetStateImage(item) != 0)
        SetItemCheck(item, INDEXTOSTATEIMAGEMASK(GetStateImage(item) == 3 ? 1 : 3), TVIS_STATEIMAGEMASK, true);
}

LRESULT CMutiTreeCtrl::OnNotifyClick()
{
    // Uses the flags stored by the last left button press, not a new hit test.
    return (m_hitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
}
