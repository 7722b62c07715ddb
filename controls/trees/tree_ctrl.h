#pragma once
// A custom-drawn tree control with what the program's trees use of a
// standard tree: items with parents and children, a text, an image and a
// selected image from an image list (18 x 16 in the device trees), item data,
// state images 0..3 in the state bits (0x1000 steps), expand and collapse,
// children sorted by a callback, redraw off and on, colours, hit tests with
// the TVHT_* flags, selection and keyboard moves.
//
// The notifications the system tree reflects to the control itself (NM_CLICK,
// NM_RCLICK, TVN_KEYDOWN, TVN_BEGINDRAG) are virtual hooks, answered by the
// subclass as a reflected notification would be. Those the owner answers go
// as WM_NOTIFY (notify_record.h) to the parent when it is a message window:
// TVN_SELCHANGEDW when the selection changes, NM_DBLCLK (a non-zero answer
// stops the expand of the double-clicked item) and NM_HOVER on every mouse
// move with no button down (itemNew: the item under the cursor, or null).
//
// Item handles are looked up by address before use, so a stale handle is
// refused, never followed. Sibling steps take constant time. Main thread only.
#include "base/flat_key_set.h"
#include "controls/window/notify_record.h"
#include "platform/win_types.h"

#include <memory>
#include <vector>

#include <wx/control.h>

class wxImageList;

struct CTreeItemNode;
using HTREEITEM = CTreeItemNode*;

// Insert positions.
inline HTREEITEM const TVI_ROOT = nullptr;
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFE));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFF));

// Item masks of InsertItem.
constexpr unsigned TVIF_TEXT = 0x0001;
constexpr unsigned TVIF_IMAGE = 0x0002;
constexpr unsigned TVIF_PARAM = 0x0004;
constexpr unsigned TVIF_STATE = 0x0008;
constexpr unsigned TVIF_SELECTEDIMAGE = 0x0020;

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

// Image lists.
constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// A colour value meaning "the default".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Notification codes to the parent and how a selection changed.
constexpr int TVN_SELCHANGEDW = -451;
constexpr unsigned TVC_UNKNOWN = 0;
constexpr unsigned TVC_BYMOUSE = 1;
constexpr unsigned TVC_BYKEYBOARD = 2;

// One item as a notification names it.
struct TVItemRef {
    HTREEITEM hItem = nullptr;
    unsigned state = 0;
    LPARAM lParam = 0;
};

// TVN_SELCHANGEDW, NM_DBLCLK and NM_HOVER carry this record.
struct NMTREEVIEW {
    NMHDR hdr;
    unsigned action = TVC_UNKNOWN;
    TVItemRef itemOld;
    TVItemRef itemNew;
    wxPoint ptDrag; // client point of the mouse (double click, hover)
};

// Sorting the children of an item by a callback: compare(data a, data b,
// lParam) < 0 puts a first; items the callback leaves equal keep their order.
using PFNTVCOMPARE = int (*)(LPARAM a, LPARAM b, LPARAM sortParam);
struct TVSORTCB {
    HTREEITEM hParent = TVI_ROOT; // TVI_ROOT sorts the top level
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

class CTreeCtrl : public wxControl {
public:
    // Geometry of a row, in pixels.
    static constexpr int kRowHeight = 18;
    static constexpr int kIndent = 19;
    static constexpr int kStateImageWidth = 16;
    // Room after an item image before its label.
    static constexpr int kImageGap = 2;
    // Distance the mouse moves with the button down before a drag begins.
    static constexpr int kDragDistance = 4;

    CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    ~CTreeCtrl() override;

    // Inserts an item: text, image 0 and selected image 0, data 0.
    HTREEITEM InsertItem(const wxString& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const wxString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // The fields the mask names (TVIF_*) are taken, the others stay at 0.
    HTREEITEM InsertItem(unsigned mask, const wxString& text, int image, int selectedImage, unsigned state,
                         unsigned stateMask, LPARAM data, HTREEITEM parent, HTREEITEM after);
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
    size_t GetCount() const { return m_items.Size(); }
    // True for a live item of this tree (looked up by address only).
    bool IsItem(HTREEITEM item) const { return Owns(item); }

    wxString GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const wxString& text);
    unsigned GetItemState(HTREEITEM item, unsigned mask) const;
    bool SetItemState(HTREEITEM item, unsigned state, unsigned mask);
    // State image number 0..15 (0 = none).
    int GetStateImage(HTREEITEM item) const { return static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> 12); }
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    LPARAM GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, LPARAM data);

    bool Expand(HTREEITEM item, unsigned code);
    // Selects the item (null clears the selection) and scrolls it into view.
    bool SelectItem(HTREEITEM item);

    // Sorts the direct children of sort.hParent; false for an unknown parent
    // or no callback.
    bool SortChildrenCB(const TVSORTCB& sort);

    // The item images (not owned; null takes them away). 18 x 16 in the
    // device trees; TVSIL_STATE replaces the drawn check boxes by pictures.
    wxImageList* SetImageList(wxImageList* list, int which);
    wxImageList* GetImageList(int which) const;

    // Items inserted while this is on get state image 1 (an empty check box);
    // turning it off takes every state image away.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }

    // Colours as 0x00BBGGRR; CLR_DEFAULT takes the system colour. Each returns
    // the previous value.
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetInsertMarkColor(COLORREF colour);
    COLORREF GetInsertMarkColor() const { return m_insertMarkColor; }

    // Redraw off: changes do not repaint until it is turned on again, which
    // repaints once.
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return !m_redrawOff; }

    // The item under the mouse at its last move with no button down.
    HTREEITEM GetHotItem() const { return m_hotItem; }

    // The item under a client point and the TVHT_* flags of the hit.
    HTREEITEM HitTest(const wxPoint& point, unsigned* flags = nullptr) const;
    // The whole row, or the label only; false when the item is not shown.
    bool GetItemRect(HTREEITEM item, wxRect* rect, bool textOnly) const;
    // Where the item image is drawn; false when not shown or no image list.
    bool GetItemImageRect(HTREEITEM item, wxRect* rect) const;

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
    // The colour of unselected labels (the text colour, or the system's).
    wxColour LabelColour() const;

    // Where the mouse is now, in client coordinates.
    wxPoint CursorClientPos() const;

    // Sends a notification to the parent when it is a message window; its answer.
    LRESULT NotifyParent(int code, unsigned action, HTREEITEM oldItem, HTREEITEM newItem,
                         const wxPoint& point = wxPoint()) const;

private:
    struct Row {
        HTREEITEM item;
        int depth;
    };
    std::vector<Row> VisibleRows() const;
    int RowOf(HTREEITEM item) const;
    int LabelWidth(HTREEITEM item) const;
    // Left edge of the label of a row at depth, for the item.
    int LabelLeft(HTREEITEM item, int depth) const;
    int ImageSlotWidth() const;
    void Paint();
    void Unlink(HTREEITEM item);
    void ForgetSubtree(HTREEITEM item);
    void Renumber(CTreeItemNode* parent, size_t from);
    bool Owns(HTREEITEM item) const;
    int RowsPerPage() const;
    void ScrollToRow(int row);
    void UpdateScrollBar();
    // Invalidates once until the next paint; nothing while redraw is off.
    void RequestRepaint();
    // The selection moves to item; the parent hears of a change.
    void ChangeSelection(HTREEITEM item, unsigned action);
    void OnDoubleClick(const wxPoint& point);
    void OnMouseMove(wxMouseEvent& event);

    std::unique_ptr<CTreeItemNode> m_root;
    CFlatKeySet<const CTreeItemNode*> m_items; // every live item but the root
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_pressedItem = nullptr;
    HTREEITEM m_hotItem = nullptr;
    wxPoint m_pressPoint;
    bool m_dragArmed = false;
    int m_topRow = 0;
    bool m_scrollDirty = false;
    bool m_redrawOff = false;
    bool m_repaintPending = false;
    bool m_checkBoxes = false;
    // The action of the selection change under way (mouse, keys, other).
    unsigned m_selectAction = TVC_UNKNOWN;
    wxImageList* m_imageList = nullptr;
    wxImageList* m_stateImageList = nullptr;
    COLORREF m_bkColor = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    COLORREF m_insertMarkColor = CLR_DEFAULT;
};
