#pragma once
// The report-view list and its header: one owner-drawn virtual list engine
// on which the status list, the multi-column list and the drag list build.
//
// CListCtrl paints only the rows in view (scrolls vertically by rows and
// horizontally by pixels), keeps rows itself (texts per column, item data,
// state, image) or, with LVS_OWNERDATA, keeps only a row count and asks the
// owner for texts on demand, so a list of 100,000 rows costs no window
// objects and no per-row storage.
//
// What Win32 did by messages is done here by virtual operations a subclass
// overrides (DrawItem, OnCustomDraw, OnColumnClick, MeasureItem...), and what
// the list tells its parent goes as WM_NOTIFY through the window layer to
// TargetOf(parent), sent on the main thread so the NM* record handed by
// pointer in lParam is valid during the call. The list itself is a message
// window, so editors and other windows can post it numbered messages.
//
// Columns are the header's items: the header holds heading, width, format,
// image and bitmap; the list reads them from there.
// Main thread only.
#include "controls/skin/colorref.h"
#include "controls/window/message_window.h"
#include "controls/window/notify_record.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>

class wxDC;

// ---------------------------------------------------------------- constants
// Column formats.
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;

// List styles (GetStyle/ModifyStyle; our own bits, not the toolkit's).
constexpr uint32_t LVS_REPORT = 0x0001;
constexpr uint32_t LVS_SINGLESEL = 0x0004;
constexpr uint32_t LVS_SHOWSELALWAYS = 0x0008;
constexpr uint32_t LVS_OWNERDRAWFIXED = 0x0400;
constexpr uint32_t LVS_OWNERDATA = 0x1000;
constexpr uint32_t LVS_NOCOLUMNHEADER = 0x4000;
constexpr uint32_t LVS_NOSORTHEADER = 0x8000;

// Extended list styles.
constexpr uint32_t LVS_EX_GRIDLINES = 0x0001;
constexpr uint32_t LVS_EX_CHECKBOXES = 0x0004;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x0020;

// Item states.
constexpr uint32_t LVIS_FOCUSED = 0x0001;
constexpr uint32_t LVIS_SELECTED = 0x0002;

// Item fields (LVItem::mask) and column fields (LVColumn::mask).
constexpr uint32_t LVIF_TEXT = 0x0001;
constexpr uint32_t LVIF_IMAGE = 0x0002;
constexpr uint32_t LVIF_PARAM = 0x0004;
constexpr uint32_t LVIF_STATE = 0x0008;
constexpr uint32_t LVCF_FMT = 0x0001;
constexpr uint32_t LVCF_WIDTH = 0x0002;
constexpr uint32_t LVCF_TEXT = 0x0004;
constexpr uint32_t LVCF_SUBITEM = 0x0008;

// Rectangle kinds of GetItemRect/GetSubItemRect.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

// Hit-test flags.
constexpr uint32_t LVHT_NOWHERE = 0x0001;
constexpr uint32_t LVHT_ONITEMICON = 0x0002;
constexpr uint32_t LVHT_ONITEMLABEL = 0x0004;
constexpr uint32_t LVHT_ONITEMSTATEICON = 0x0008;
constexpr uint32_t LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// GetNextItem flags.
constexpr uint32_t LVNI_ALL = 0x0000;
constexpr uint32_t LVNI_FOCUSED = 0x0001;
constexpr uint32_t LVNI_SELECTED = 0x0002;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;

// Owner-draw item states (DrawItemInfo::itemState).
constexpr uint32_t ODS_SELECTED = 0x0001;
constexpr uint32_t ODS_FOCUS = 0x0010;

// Header item formats and fields.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;
constexpr uint32_t HDI_WIDTH = 0x0001;
constexpr uint32_t HDI_TEXT = 0x0002;
constexpr uint32_t HDI_FORMAT = 0x0004;
constexpr uint32_t HDI_LPARAM = 0x0008;
constexpr uint32_t HDI_BITMAP = 0x0010;
constexpr uint32_t HDI_IMAGE = 0x0020;

// Custom draw stages and answers.
constexpr uint32_t CDDS_PREPAINT = 0x00000001;
constexpr uint32_t CDDS_POSTPAINT = 0x00000002;
constexpr uint32_t CDDS_ITEM = 0x00010000;
constexpr uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr uint32_t CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;

// Notification codes of the list (WM_NOTIFY and NMHDR: notify_record.h).
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int LVN_GETDISPINFOW = -177;
constexpr int HDN_ITEMCLICKW = -322;
constexpr int HDN_ENDTRACKW = -327;

// ------------------------------------------------------------------ records
struct LVColumn {
    uint32_t mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    wxString text;
    int subItem = 0;
};

struct LVItem {
    uint32_t mask = 0;
    int item = 0;
    int subItem = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    wxString text;
    int image = -1;
    LPARAM lParam = 0;
};

struct HDItem {
    uint32_t mask = 0;
    int cxy = 0;
    wxString text;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int image = 0;
    wxBitmap bitmap;
};

struct LVHitTestInfo {
    wxPoint pt;
    uint32_t flags = 0;
    int item = -1;
    int subItem = -1;
};

struct NMListView {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    uint32_t uNewState = 0;
    uint32_t uOldState = 0;
    uint32_t uChanged = 0;
    wxPoint ptAction;
    LPARAM lParam = 0;
};

struct NMHeader {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
};

// LVN_GETDISPINFOW: the owner fills item.text for (item.item, item.subItem).
struct NMLVDispInfo {
    NMHDR hdr;
    LVItem item;
};

struct NMLVCustomDraw {
    NMHDR hdr;
    uint32_t dwDrawStage = 0;
    wxDC* dc = nullptr;
    wxRect rc;
    int dwItem = 0;
    uint32_t uItemState = 0;
    LPARAM lItemlParam = 0;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0xFFFFFF;
    int iSubItem = 0;
};

// The owner-draw request of one row (DRAWITEMSTRUCT).
struct DrawItemInfo {
    wxDC* dc = nullptr;
    int itemID = -1;
    uint32_t itemState = 0;
    wxRect rcItem;
    LPARAM itemData = 0;
};

// The owner-draw request of one header item.
struct HeaderDrawInfo {
    wxDC* dc = nullptr;
    int itemID = -1;
    wxRect rcItem;
};

// Compare callback of SortItems: item data of two rows and the context;
// negative, 0 or positive.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// ---------------------------------------------------------------- image list
// Pictures by index, all of one size, drawn with their mask (transparent).
class CImageList {
public:
    CImageList() = default;
    CImageList(int width, int height) : m_size(width, height) {}
    int Add(const wxBitmap& bitmap);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    wxSize GetImageSize() const { return m_size; }
    // False for an index outside the list.
    bool Draw(wxDC& dc, int index, const wxPoint& at) const;

private:
    wxSize m_size;
    std::vector<wxBitmap> m_images;
};

class CListCtrl;

// ------------------------------------------------------------------- header
// The header child of a list: items with heading, width, format, image,
// bitmap; clicks on items and resizing by dragging a divider. The owning
// list is its parent; it learns of clicks and width changes by virtual calls.
class CHeaderCtrl : public wxControl {
public:
    CHeaderCtrl();
    CHeaderCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CHeaderCtrl() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Widest item: what a 16-bit width holds. Widths are kept in 0 ... this,
    // so sums over the columns stay far inside the int range.
    static constexpr int kMaxItemWidth = 0x7FFF;
    static int ClampItemWidth(int width) { return width < 0 ? 0 : (width > kMaxItemWidth ? kMaxItemWidth : width); }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Inserts before index (at the end when beyond it); the new index or -1.
    int InsertItem(int index, const HDItem& item);
    bool DeleteItem(int index);
    // Fields by item.mask; false for an index outside the items.
    bool GetItem(int index, HDItem& item) const;
    bool SetItem(int index, const HDItem& item);
    // Rectangle of the item in header client coordinates (scroll applied).
    bool GetItemRect(int index, wxRect& rect) const;
    // Item under the point (client coordinates), -1 when none.
    int HitTest(const wxPoint& pt) const;
    int OrderToIndex(int order) const { return order; }
    int GetTotalWidth() const;

    // Header height in pixels (24 unless set).
    int GetHeight() const { return m_height; }
    void SetHeight(int height);
    // Horizontal scroll of the owning list, in pixels.
    void SetScrollX(int x);
    int GetScrollX() const { return m_scrollX; }

    void SetImageList(CImageList* images) { m_images = images; }
    CImageList* GetImageList() const { return m_images; }

    // Paints the whole header into dc at (0, 0); the paint handler uses it.
    void PaintTo(wxDC& dc);

protected:
    // The whole paint (WM_PAINT). The base fills the face, draws each item
    // (DrawItem for HDF_OWNERDRAW items, plain heading otherwise) and the dividers.
    virtual void OnPaintHeader(wxDC& dc);
    // Owner-draw hook of one item.
    virtual void DrawItem(HeaderDrawInfo& info);
    // A click on an item (after the list was told).
    virtual void OnItemClick(int index, const wxPoint& pt);

    CListCtrl* GetOwnerList() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    int DividerAt(const wxPoint& pt) const;
    void Init();

    std::vector<HDItem> m_items;
    int m_height = 24;
    int m_scrollX = 0;
    CImageList* m_images = nullptr;
    int m_trackItem = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
    int m_pressItem = -1;
};

// --------------------------------------------------------------------- list
class CListCtrl : public wxControl, public wnd::CMessageWindow {
public:
    CListCtrl();
    // style: LVS_* bits; the header is made unless LVS_NOCOLUMNHEADER.
    CListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT);
    ~CListCtrl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT);
    bool Destroy() override;

    // Styles.
    uint32_t GetStyle() const { return m_style; }
    void ModifyStyle(uint32_t remove, uint32_t add);
    uint32_t GetExtendedStyle() const { return m_exStyle; }
    void SetExtendedStyle(uint32_t exStyle);

    // The header; a subclass may give its own (before any column is made),
    // which the list then owns as a child window.
    CHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    void ReplaceHeaderCtrl(CHeaderCtrl* header);

    // Columns.
    int InsertColumn(int column, const LVColumn& col);
    int InsertColumn(int column, const wxString& heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    bool DeleteColumn(int column);
    bool GetColumn(int column, LVColumn& col) const;
    bool SetColumn(int column, const LVColumn& col);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    // Rows. In owner-data mode only the count is kept (SetItemCount) and
    // the item text, item data and image calls that store return false.
    int GetItemCount() const;
    void SetItemCount(int count);
    int InsertItem(int item, const wxString& text, int image = -1);
    int InsertItem(const LVItem& item);
    bool DeleteItem(int item);
    bool DeleteAllItems();
    bool SetItemText(int item, int subItem, const wxString& text);
    wxString GetItemText(int item, int subItem) const;
    // Copies at most capacity-1 characters of the text into buffer (ended with
    // a null); the length copied.
    int GetItemText(int item, int subItem, wchar_t* buffer, int capacity) const;
    bool SetItemData(int item, LPARAM data);
    LPARAM GetItemData(int item) const;
    bool GetItem(LVItem& item) const;
    bool SetItem(const LVItem& item);
    bool SetItemState(int item, uint32_t state, uint32_t mask);
    uint32_t GetItemState(int item, uint32_t mask) const;
    int GetNextItem(int start, uint32_t flags) const;
    int GetSelectedCount() const;
    int GetSelectionMark() const { return m_focused; }

    // Small image list (LVSIL_SMALL); not owned.
    void SetImageList(CImageList* images, int which);
    CImageList* GetImageList(int which) const;

    // Geometry (client coordinates of the list).
    int GetItemHeight() const { return m_rowHeight; }
    bool GetItemRect(int item, wxRect& rect, int code) const;
    bool GetSubItemRect(int item, int subItem, int code, wxRect& rect) const;
    bool GetItemPosition(int item, wxPoint& pt) const;
    int SubItemHitTest(LVHitTestInfo& info) const;
    int HitTest(const wxPoint& pt, uint32_t* flags = nullptr) const;
    int GetCountPerPage() const;
    int GetTopIndex() const { return m_top; }
    int GetScrollX() const { return m_scrollX; }
    // The rows area (client minus the header).
    wxRect GetRowsRect() const;

    // Scrolling and repainting.
    bool EnsureVisible(int item, bool partialOK);
    // dx in pixels, dy in pixels (rounded to rows).
    bool Scroll(int dx, int dy);
    bool RedrawItems(int first, int last);
    void InvalidateList() { Refresh(false); }
    // Keeps the horizontal scroll bar hidden (the rows may still be scrolled by keys).
    void SetHorizontalScrollBarHidden(bool hidden);

    // Sorts stored rows with the compare callback over item data. The rows
    // stay in place while the callback runs, so it may read texts by index.
    bool SortItems(PFNLVCOMPARE compare, LPARAM context);

    // Owner-data texts: the source is asked for (row, column); without one
    // the parent is asked with LVN_GETDISPINFOW.
    using TextSource = std::function<wxString(int item, int subItem)>;
    void SetOwnerDataSource(TextSource source) { m_textSource = std::move(source); }
    // Owner-data pictures: the small image list's index of a row, -1 for none.
    using ImageSource = std::function<int(int item)>;
    void SetOwnerDataImageSource(ImageSource source) { m_imageSource = std::move(source); }

    // Paints the rows area into dc (client coordinates); the paint handler uses it.
    void PaintTo(wxDC& dc);

    // Called by the header.
    void NotifyHeaderItemClick(int index, int button);
    void NotifyHeaderWidthChanged(int index);

protected:
    // Row height (WM_MEASUREITEM of an owner-drawn list); asked when the
    // style or font changes. The base answers the font height plus 4.
    virtual int MeasureItem();
    // Owner-draw of one row (LVS_OWNERDRAWFIXED).
    virtual void DrawItem(DrawItemInfo& info);
    // Custom draw of a list without LVS_OWNERDRAWFIXED; the answer as NM_CUSTOMDRAW.
    virtual LRESULT OnCustomDraw(NMLVCustomDraw& cd);
    // Background under the rows (WM_ERASEBKGND); true when it painted.
    virtual bool OnEraseRows(wxDC& dc);
    // After the rows were painted (the tail of WM_PAINT).
    virtual void OnPaintDone(wxDC& dc);
    // Owner-data text of a cell.
    virtual wxString OnGetItemText(int item, int subItem) const;

    // Input. Each base does the default handling a subclass may call.
    virtual void OnLeftButtonDown(wxMouseEvent& event);
    virtual void OnLeftButtonUp(wxMouseEvent& event);
    virtual void OnLeftButtonDClick(wxMouseEvent& event);
    virtual void OnRightButtonDown(wxMouseEvent& event);
    virtual void OnMouseMoveEvent(wxMouseEvent& event);
    virtual void OnKeyDownEvent(wxKeyEvent& event);
    // Reflected LVN_COLUMNCLICK, before the parent is told.
    virtual void OnColumnClick(int column);
    // Header item click (HDN_ITEMCLICK), before the column click.
    virtual void OnHeaderItemClick(int index);
    // The list window is going away (WM_DESTROY).
    virtual void OnDestroyList();
    // A stored row is being removed (DeleteItem, DeleteAllItems) with its item data.
    virtual void OnDeleteItemData(LPARAM data);

    // Default handling of a left press at pt: selects (Ctrl toggles, Shift
    // extends), focuses and tells the parent NM_CLICK.
    void DefaultLeftDown(const wxPoint& pt, bool ctrl, bool shift);
    // Default handling of a navigation key; true when the key was one.
    bool DefaultKeyDown(int keyCode, bool ctrl, bool shift);
    // Selects exactly this row (focus too), scrolling it into view.
    void SelectOnly(int item, bool notify = true);

    // Sends WM_NOTIFY to the parent when it is a message window; its answer.
    LRESULT NotifyParent(NMHDR& hdr) const;
    void FillHeader(NMHDR& hdr, int code) const;

    // The default painting of one row (custom-draw path).
    void DrawRowDefault(wxDC& dc, int item, const wxRect& rowRect);
    void UpdateScrollbars();
    void RecomputeRowHeight();

private:
    struct Row {
        std::vector<wxString> texts;
        LPARAM data = 0;
        uint32_t state = 0;
        int image = -1;
    };

    void Init();
    void LayoutHeader();
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnSize(wxSizeEvent& event);
    void DoThaw() override;
    void OnScrollWin(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void LeftDownEvent(wxMouseEvent& e) { OnLeftButtonDown(e); }
    void LeftUpEvent(wxMouseEvent& e) { OnLeftButtonUp(e); }
    void LeftDClickEvent(wxMouseEvent& e) { OnLeftButtonDClick(e); }
    void RightDownEvent(wxMouseEvent& e) { OnRightButtonDown(e); }
    void MotionEvent(wxMouseEvent& e) { OnMouseMoveEvent(e); }
    void KeyDownEvent(wxKeyEvent& e) { OnKeyDownEvent(e); }
    void SetTop(int top);
    void SetScrollXClamped(int x);
    void ChangeState(int item, uint32_t state, uint32_t mask, bool notify);
    int SubItemLeft(int subItem) const;
    bool ValidItem(int item) const { return item >= 0 && item < GetItemCount(); }

    uint32_t m_style = LVS_REPORT;
    uint32_t m_exStyle = 0;
    CHeaderCtrl* m_header = nullptr;
    std::vector<int> m_subItems;  // column -> sub-item index of its texts
    std::vector<Row> m_rows;
    int m_ownerCount = 0;
    std::set<int> m_ownerSelected;
    int m_focused = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_scrollX = 0;
    int m_rowHeight = 18;
    CImageList* m_smallImages = nullptr;
    TextSource m_textSource;
    ImageSource m_imageSource;
    bool m_destroyed = false;
    bool m_hideHScroll = false;
};
