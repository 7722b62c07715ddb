#pragma once
// The multi-column list of settings and parameter dialogs: every cell can be
// a text, a check box, a drop-down choice or an editable text with an input
// rule; rows can be disabled; a header column can carry a check box that
// checks or clears the whole column. Changes made by the user reach the
// parent (a message window) as the registered messages below, (row, column).
#include "controls/lists/cell_edit.h"
#include "controls/lists/list_ctrl.h"
#include "controls/lists/tool_tip_ctrl.h"
#include "controls/lists/x_combo.h"
#include "controls/lists/x_header_ctrl.h"

#include <memory>
#include <unordered_map>
#include <vector>

inline const uint32_t WM_XLISTCTRL_COMBO_SELECTION = wnd::RegisterWindowMessage(L"WM_XLISTCTRL_COMBO_SELECTION");
inline const uint32_t WM_XLISTCTRL_EDIT_END = wnd::RegisterWindowMessage(L"WM_XLISTCTRL_EDIT_END");
inline const uint32_t WM_XLISTCTRL_CHECKBOX_CLICKED = wnd::RegisterWindowMessage(L"WM_XLISTCTRL_CHECKBOX_CLICKED");

// One cell's record. The first cell of a row also holds the row's enabled
// flag and user data.
struct MultiListCell {
    int enabled = 1;
    int modified = 0;
    wxString tip;
    int combo = 0;
    int sorted = 0;
    // The choices offered, copied from the caller when set.
    std::vector<wxString> choices;
    bool hasChoices = false;
    int visibleItems = 10;
    int initialChoice = -1;
    CellEditRule rule;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int checkState = -1;
    int userData = 0;
};

class CMultiListCtrl : public CListCtrl {
public:
    // Timer ids of the choice's life.
    static constexpr uint32_t kComboOpenTimer = 1;
    static constexpr uint32_t kComboCancelTimer = 2;
    static constexpr uint32_t kComboCompleteTimer = 3;
    // Opens the next editable cell after Tab.
    static constexpr uint32_t kNextCellTimer = 4;

    CMultiListCtrl();
    CMultiListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT | LVS_SINGLESEL);
    ~CMultiListCtrl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, uint32_t style = LVS_REPORT | LVS_SINGLESEL);

    virtual void SetColumnWidthEx(int column, int width);

    int InsertItemColors(int row, const wxString& text, COLORREF textColor, COLORREF bkColor);
    int InsertItem(int row, const wxString& text);
    // Deleting rows (this or DeleteItem) ends an open edit or choice
    // without writing it; an inserted row moves the edited row along.
    bool DeleteAllItems();
    bool SetItemText(int row, int column, const wxString& text);
    wxString GetItemText(int row, int column) const;
    bool SetCheckbox(int row, int column, int state);
    int GetCheckbox(int row, int column) const;
    bool SetEdit(int row, int column);
    bool SetEditRange(int row, int column, int minimum, int maximum, bool check);
    bool SetEditRule(int row, int column, const CellEditRule& rule);
    bool SetItemTip(int row, int column, const wxString& text);
    wxString GetItemTip(int row, int column) const;
    // The choices are copied into the cell; with sort they are sorted in place
    // first (case-insensitively). False for null choices or a bad cell.
    bool SetCombo(int row, int column, bool combo, std::vector<wxString>* choices, int visibleItems = 10,
                  int initialChoice = -1, bool sort = false);
    int GetItemUserData(int row) const;
    bool SetItemUserData(int row, int value);
    int GetEnabled(int row) const;
    bool SetEnabled(int row, bool enabled);
    bool GetModified(int row, int column) const;
    bool IsListModified() const { return m_listModified; }
    void SelectRow(int row, bool scroll);
    int GetSelectedRow() const;
    int GetColumnCount() const;
    bool SetHeaderCheck(int column, int image);
    int GetHeaderCheck(int column) const;
    int CountCheckedItems(int column) const;
    bool GetCellRect(int row, int column, int area, wxRect& rect) const;
    void UpdateCell(int row, int column);
    void SetEllipsis(bool on) { m_ellipsis = on; }

    // Opening the editors (as a click does).
    void ShowCombo(int row, int column);
    void EditCell(int row, int column);

    // Tool of a cell: row * 1000 + column + 1, or -1 off a cell.
    int ToolHitTest(const wxPoint& pt) const;

    bool IsEditing() const { return m_editing; }
    int GetEditRow() const { return m_editRow; }
    int GetEditColumn() const { return m_editColumn; }
    CXEdit* GetEdit() const { return m_edit; }
    CXCombo* GetCombo() const { return m_combo; }
    CXHeaderCtrl* GetXHeader() const;
    const CToolTipCtrl& GetToolTip() const { return m_tip; }

protected:
    LRESULT OnCustomDraw(NMLVCustomDraw& cd) override;
    bool OnEraseRows(wxDC& dc) override;
    // The open edit's frame around it.
    void OnPaintDone(wxDC& dc) override;
    void OnLeftButtonDown(wxMouseEvent& event) override;
    void OnLeftButtonDClick(wxMouseEvent& event) override;
    void OnRightButtonDown(wxMouseEvent& event) override;
    void OnMouseMoveEvent(wxMouseEvent& event) override;
    void OnKeyDownEvent(wxKeyEvent& event) override;
    void OnColumnClick(int column) override;
    void OnDestroyList() override;
    void OnDeleteItemData(LPARAM data) override;
    void OnTimerTick(uint32_t id) override;

    void GetDrawColors(int row, int column, COLORREF& text, COLORREF& bk) const;
    void DrawCheckbox(wxDC& dc, int row, int column, const wxRect& rect);
    void DrawCellText(wxDC& dc, int row, int column, const wxRect& rect);

private:
    struct SysColors {
        COLORREF window, windowText, highlight, highlightText, grayText, btnFace, btnShadow;
    };
    using RowCells = std::vector<MultiListCell>;

    void Setup();
    void LoadSysColors();
    RowCells* Cells(int row) const;
    MultiListCell* Cell(int row, int column) const;
    void UpdateHeaderCheckOf(int column);
    void HandleLeftDown(const wxPoint& pt, bool ctrl, bool shift);
    void CancelCombo();
    void CloseCombo();
    // Rows were deleted: the open edit and choice end without writing.
    void EndEditorsForRowChange();
    void SendToParent(uint32_t msg, int row, int column);
    void OnCharHook(wxKeyEvent& event);
    bool NextEditableCell(int& row, int& column) const;

    bool m_ellipsis = true;
    bool m_listModified = false;
    int m_margin = 5;
    wxString m_textBefore;
    CXEdit* m_edit = nullptr;
    bool m_editing = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_comboRow = -1;
    int m_comboColumn = -1;
    wxRect m_comboRect;
    CXCombo* m_combo = nullptr;
    SysColors m_sys{};
    CToolTipCtrl m_tip;
    int m_tipTool = -1;
    std::unordered_map<LPARAM, std::unique_ptr<RowCells>> m_records;
    LPARAM m_nextRecord = 1;
};
