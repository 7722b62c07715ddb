#pragma once
// The status list: a report list that paints every row itself with
// alternating backgrounds, a row text colour chosen by the row's status text,
// an id column, colour-swatch columns and first-column check boxes whose state
// a subclass answers (GetItemDataV); cell tooltips, Ctrl+C (cell) and
// Ctrl+Shift+C (row) to the clipboard, and sorting on a column click
// (numbers, date-times, texts; owner-data lists delegate to their owner).
#include "controls/lists/list_ctrl.h"
#include "controls/lists/sort_header_ctrl.h"
#include "controls/lists/tool_tip_ctrl.h"

#include <map>
#include <set>
#include <string>

class CXListCtrl : public CListCtrl {
public:
    // Sorts an owner-data list: (list, column, ascending, owner); non-zero when sorted.
    using VirtualSortCallback = int (*)(CXListCtrl* list, int column, bool ascending, void* owner);

    CXListCtrl();
    CXListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT);
    ~CXListCtrl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT);

    int InsertColumnEx(int column, const wxString& heading, int format = LVCFMT_LEFT, int width = -1,
                       int subItem = -1);
    void SetIdStatusColumns(int idColumn, int statusColumn);
    int GetItemId(int item) const;
    void SetItemId(int item, int value);
    void SetItemStatus(int item, int kind);
    void SetItemWarning(int item, bool flag);
    void SetStatusTextColor(const wxString& text, COLORREF color);
    COLORREF GetStatusColor(int item) const;
    void AddColorColumn(int column);
    void SetRowBrushes(COLORREF even, COLORREF odd);
    void SetBkBrush(COLORREF color);
    void SetHeaderColors(COLORREF top, COLORREF bottom);
    void SetHeaderSortColors(COLORREF top, COLORREF bottom);
    void SetHeaderTextColor(COLORREF color);
    void ShowHeaderCheckBox(bool show);
    bool IsHeaderCheckBoxShown() const;
    void SetHeaderCheck(bool check);
    bool GetHeaderCheck() const;
    void EnableSort(bool enable) { m_sortOnClick = enable; }
    void SortColumn(int column, bool ascending);
    void ReSort();
    void SetVirtualSortHandler(void* owner, VirtualSortCallback callback);
    bool EnableTips(bool enable);
    void HideHorizontalScrollBar(bool hide);

    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }
    CSortHeaderCtrl* GetSortHeader() const;
    const CToolTipCtrl& GetToolTip() const { return m_tip; }

    // Check state of the row's first-column check box (1 checked); the base
    // answers the row's item data.
    virtual int GetItemDataV(int item);
    // Copies the cell text into buffer; the length copied.
    virtual int GetItemTextV(int item, int subItem, wchar_t* buffer, int capacity);

    // Copies the cell under pt (client coordinates), or with shift the whole
    // row, to the clipboard; nothing unless ctrl. True when something was copied.
    bool CopyCellOrRow(const wxPoint& pt, bool ctrl, bool shift);

    // The compare function of the stored-row sort: item data are row indexes.
    static int CompareRows(LPARAM a, LPARAM b, LPARAM list);

protected:
    int MeasureItem() override { return 18; }
    void DrawItem(DrawItemInfo& info) override;
    LRESULT OnCustomDraw(NMLVCustomDraw& cd) override;
    bool OnEraseRows(wxDC& dc) override;
    void OnColumnClick(int column) override;
    void OnMouseMoveEvent(wxMouseEvent& event) override;
    void OnKeyDownEvent(wxKeyEvent& event) override;
    void OnDestroyList() override;

    void DrawCheckCell(wxDC& dc, int item, const wxRect& rect, int state, int imageWidth, COLORREF textColor);
    void EnsureTips();

private:
    void Setup();
    wxString CellText(int item, int subItem) const;

    std::map<std::wstring, COLORREF> m_statusColors;
    int m_sortColumn = -1;
    bool m_ascending = false;
    int m_idColumn = -1;
    int m_statusColumn = -1;
    bool m_hideHScroll = false;
    CToolTipCtrl m_tip;
    int m_hoverItem = -1;
    int m_hoverSubItem = -1;
    bool m_tipsOn = true;
    bool m_sortOnClick = true;
    COLORREF m_selColor = MakeColorRef(222, 242, 255);
    COLORREF m_evenColor = MakeColorRef(255, 255, 255);
    COLORREF m_oddColor = MakeColorRef(242, 245, 249);
    COLORREF m_checkFill = MakeColorRef(222, 227, 233);
    COLORREF m_checkFrame = MakeColorRef(118, 127, 142);
    void* m_sortOwner = nullptr;
    VirtualSortCallback m_sortCallback = nullptr;
    std::set<int> m_colorColumns;
};
