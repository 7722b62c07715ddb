#pragma once
// A custom-drawn tree control with the behaviour the check-box trees build on:
// items with parents and children, state images 0..3 in the state bits
// (0x1000 steps), expand and collapse, hit tests with the TVHT_* flags,
// selection and keyboard moves. The notifications the system tree sends to
// its owner (NM_CLICK, NM_RCLICK, TVN_KEYDOWN, TVN_BEGINDRAG) are virtual
// hooks here, answered by the subclass as a reflected notification would be.
#include "platform/win_types.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/control.h>

struct CTreeItemNode;
using HTREEITEM = CTreeItemNode*;

// Insert positions.
inline HTREEITEM const TVI_ROOT = nullptr;
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFE));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFF));

// State bits.
constexpr unsigned TVIS_SELECTED = 0x0002;
constexpr unsigned TVIS_EXPANDED = 0x0020;
constexpr unsigned TVIS_STATEIMAGEMASK = 0xF000;
constexpr unsigned INDEXTOSTATEIMAGEMASK(unsigned index) { return index << 12; }

// Hit-test flags.
constexpr unsigned TVHT_NOWHERE = 0x0001;
constexpr unsigned TVHT_ONITEMICON = 0x0002;
constexpr unsigned TVHT_ONITEMLABEL = 0x0004;
constexpr unsigned TVHT_ONITEMINDENT = 0x0008;
constexpr unsigned TVHT_ONITEMBUTTON = 0x0010;
constexpr unsigned TVHT_ONITEMRIGHT = 0x0020;
constexpr unsigned TVHT_ONITEMSTATEICON = 0x0040;
constexpr unsigned TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr unsigned TVHT_BELOW = 0x0200;

// Expand codes.
constexpr unsigned TVE_COLLAPSE = 0x0001;
constexpr unsigned TVE_EXPAND = 0x0002;
constexpr unsigned TVE_TOGGLE = 0x0003;

class CTreeCtrl : public wxControl {
public:
    // Geometry of a row, in pixels.
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 19;
    static constexpr int kStateImageWidth = 16;
    // Distance the mouse moves with the button down before a drag begins.
    static constexpr int kDragDistance = 4;

    CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    ~CTreeCtrl() override;

    HTREEITEM InsertItem(const wxString& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const { return m_selected; }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const;
    size_t GetCount() const;

    wxString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const wxString& text);
    unsigned GetItemState(HTREEITEM item, unsigned mask) const;
    bool SetItemState(HTREEITEM item, unsigned state, unsigned mask);
    // State image number 0..15 (0 = none).
    int GetStateImage(HTREEITEM item) const { return static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> 12); }

    bool Expand(HTREEITEM item, unsigned code);
    // Selects the item (null clears the selection) and scrolls nothing.
    bool SelectItem(HTREEITEM item);

    // The item under a client point and the TVHT_* flags of the hit.
    HTREEITEM HitTest(const wxPoint& point, unsigned* flags = nullptr) const;
    // The whole row, or the text only; false when the item is not shown.
    bool GetItemRect(HTREEITEM item, wxRect* rect, bool textOnly) const;

    // Vertical scrolling by rows: the first row shown, and scrolling so that
    // the item's row is in view (its ancestors are expanded first).
    int GetTopRow() const { return m_topRow; }
    void EnsureVisible(HTREEITEM item);

    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return true; }

protected:
    // Input as the control's message handlers receive it; the Def* forms are
    // the control's own handling, which an override calls where it passes
    // the message on.
    virtual void OnLButtonDown(const wxPoint& point) { DefLButtonDown(point); }
    virtual void OnLButtonUp(const wxPoint& point) { DefLButtonUp(point); }
    virtual void OnRButtonDown(const wxPoint& point) { DefRButtonDown(point); }
    virtual void OnKeyDown(int key) { DefKeyDown(key); }
    void DefLButtonDown(const wxPoint& point);
    void DefLButtonUp(const wxPoint& point);
    void DefRButtonDown(const wxPoint& point);
    void DefKeyDown(int key);

    // The notifications, reflected to the control itself.
    virtual LRESULT OnNotifyClick() { return 0; }
    virtual LRESULT OnNotifyRClick() { return 0; }
    virtual LRESULT OnNotifyKeyDown(int /*key*/) { return 0; }
    virtual void OnBeginDrag(HTREEITEM /*item*/) {}
    // An item is being deleted (each item of a deleted subtree, children
    // first); a subclass drops what it holds of it. The item is still valid.
    virtual void OnDeleteItem(HTREEITEM /*item*/) {}

    // Paints the label of one item into its text rectangle.
    virtual void DrawItemLabel(wxDC& dc, HTREEITEM item, const wxRect& textRect, bool selected);
    // Paints a check-box state image (1 empty, 2 partial, 3 checked).
    virtual void DrawStateImage(wxDC& dc, int image, const wxRect& rect);

    // Where the mouse is now, in client coordinates.
    wxPoint CursorClientPos() const;

private:
    struct Row {
        HTREEITEM item;
        int depth;
    };
    std::vector<Row> VisibleRows() const;
    int RowOf(HTREEITEM item) const;
    int LabelWidth(HTREEITEM item) const;
    void Paint();
    void Unlink(HTREEITEM item);
    void ForgetSubtree(HTREEITEM item);
    // True for a live item of this tree; never reads through the handle.
    bool Owns(HTREEITEM item) const;
    int RowsPerPage() const;
    void ScrollToRow(int row);
    void UpdateScrollBar();

    std::unique_ptr<CTreeItemNode> m_root;
    std::unordered_set<const CTreeItemNode*> m_items; // every live item but the root
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_pressedItem = nullptr;
    wxPoint m_pressPoint;
    bool m_dragArmed = false;
    int m_topRow = 0;
    bool m_scrollDirty = false;
};
