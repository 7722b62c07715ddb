#pragma once
// The group and device tree: three-state check boxes in the state images
// (1 unchecked, 2 partial, 3 checked) copied down to the descendants and
// recomputed up the ancestors, a drag source whose bytes the owner supplies,
// click and right-click messages, a single-item mode without propagation and
// its own colour for the selected item. Messages go to the parent window
// (a wnd::CMessageWindow) with the numbers the owner sets after construction.
#include "controls/trees/tree_ctrl.h"

#include <cstdint>
#include <functional>

class wxDataObject;

class CDGTreeCtrl : public CTreeCtrl {
public:
    // lParam of the drag message: the parent fills all three. data is
    // allocated with new uint8_t[]; the tree frees it with delete[].
    struct DragRequest {
        uint8_t* data = nullptr;
        int32_t size = 0;
        int32_t format = 0;
    };

    // Runs a drag of the data object; the default runs the toolkit's modal
    // drag and drop with copy and move allowed. Tests replace it.
    using DragRunner = std::function<void(wxDataObject& data)>;
    static void SetDragRunner(DragRunner runner);

    CDGTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Message numbers (0 = none) and switches.
    void SetDragMessage(uint32_t msg) { m_dragMessage = msg; }
    void SetRightClickMessage(uint32_t msg) { m_rightClickMessage = msg; }
    void SetCheckMessage(uint32_t msg) { m_checkMessage = msg; }
    void SetClickMessage(uint32_t msg) { m_clickMessage = msg; }
    void SetSelectOnRightClick(bool on) { m_selectOnRightClick = on; }
    void SetSingleItemChecks(bool on) { m_singleItemChecks = on; }

    unsigned GetHitFlags() const { return m_hitFlags; }
    bool IsDragging() const { return m_dragging; }
    HTREEITEM GetRightClickedItem() const { return m_rightClickedItem; }

    bool IsItemChecked(HTREEITEM item) const { return GetStateImage(item) == 3; }
    bool SetItemCheck(HTREEITEM item, unsigned stateBits, unsigned mask, bool propagate);
    int RecalcCheckState(HTREEITEM item, bool walkUp);

    void SetSubtreeCheck(HTREEITEM item, unsigned stateBits);
    // Ancestors after a change of item to stateBits: equal siblings pass the
    // state up, a different sibling makes every checked ancestor partial.
    static void UpdateParentChecks(CTreeCtrl& tree, HTREEITEM item, unsigned stateBits);
    // Common state image of the children (until the first without one),
    // 2 when they differ, 0 when none has one.
    static int GetChildrenCheck(const CTreeCtrl& tree, HTREEITEM item);

protected:
    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;
    void OnKeyDown(int key) override;
    LRESULT OnNotifyClick() override;
    LRESULT OnNotifyRClick() override;
    void OnBeginDrag(HTREEITEM item) override;
    void OnDeleteItem(HTREEITEM item) override;
    void DrawItemLabel(wxDC& dc, HTREEITEM item, const wxRect& textRect, bool selected) override;

private:
    void SendToParent(uint32_t msg, HTREEITEM item, LPARAM lParam);

    unsigned m_hitFlags = 0;
    uint32_t m_dragMessage = 0;
    uint32_t m_rightClickMessage = 0;
    uint32_t m_checkMessage = 0;
    uint32_t m_clickMessage = 0;
    bool m_dragging = false;
    bool m_selectOnRightClick = true;
    HTREEITEM m_rightClickedItem = nullptr;
    bool m_singleItemChecks = false;
};
