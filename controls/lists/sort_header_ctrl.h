#pragma once
// The status list's header: gradient headings painted into a memory bitmap,
// a sort triangle on the sorted column and an optional select-all check box
// in column 0. Headings are recorded by the list as columns are inserted.
#include "controls/lists/byte_archive.h"
#include "controls/lists/list_ctrl.h"

#include <vector>

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    CSortHeaderCtrl();
    explicit CSortHeaderCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Called by the list for every inserted column (heading and format).
    void AddHeading(const wxString& heading, int format);
    // The heading of column i; false for an index at or past the recorded ones.
    bool GetHeading(int index, wxString& heading) const;
    int GetHeadingCount() const { return static_cast<int>(m_headings.size()); }
    const wxString& GetAlignCodes() const { return m_alignCodes; }

    // Marks the sorted column: stores it, adds HDF_OWNERDRAW to its format, repaints.
    void SetSortImage(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }

    void SetColors(COLORREF top, COLORREF bottom);
    void SetSortColors(COLORREF top, COLORREF bottom);
    void SetTextColor(COLORREF color) { m_textColor = color; }
    COLORREF GetTextColor() const { return m_textColor; }

    void ShowCheckBox(bool show);
    bool IsCheckBoxShown() const { return m_showCheck; }
    void SetCheck(bool check);
    bool GetCheck() const { return m_check; }

    // Storing: column count, then each width. Loading: the count and, only
    // when it equals the current column count, one width per column.
    void Serialize(CByteArchive& ar);

protected:
    void OnPaintHeader(wxDC& dc) override;
    void DrawCheckHeading(wxDC& dc, const wxRect& rect);

private:
    void DrawHeadingText(wxDC& dc, int index, const wxRect& rect, int leftInset);

    COLORREF m_textColor = 0;
    std::vector<wxString> m_headings;
    wxString m_alignCodes = "1";
    COLORREF m_arrowColor = MakeColorRef(74, 76, 78);
    COLORREF m_frameColor = MakeColorRef(166, 166, 166);
    int m_sortColumn = -1;
    bool m_ascending = true;
    COLORREF m_normalTop = MakeColorRef(255, 255, 255);
    COLORREF m_normalBottom = MakeColorRef(255, 255, 255);
    COLORREF m_sortTop = MakeColorRef(171, 173, 178);
    COLORREF m_sortBottom = MakeColorRef(230, 233, 239);
    COLORREF m_checkFill = MakeColorRef(222, 227, 233);
    COLORREF m_checkFrame = MakeColorRef(118, 127, 142);
    bool m_showCheck = false;
    bool m_check = false;
};

// The colour of the check mark in the status list and its header.
constexpr COLORREF kStatusCheckMark = MakeColorRef(63, 79, 106);
