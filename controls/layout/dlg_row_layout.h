#pragma once
// A settings page's rows of controls, laid out left to right; hidden rows
// take no room once the page arranges again.
#include <map>
#include <vector>

class wxWindow;

// Show commands kept as the visible value of an entry.
enum : int { kRowShowHide = 0, kRowShowShow = 5 };

class CDlgRowLayout {
public:
    struct Entry {
        int ctrlId;  // -1: a spacer
        int gap;     // pixels before the control; the first entry's gap spaces the rows
        int visible; // 0 hidden, otherwise a show command
    };

    CDlgRowLayout() = default;
    ~CDlgRowLayout() { Clear(); }
    CDlgRowLayout(const CDlgRowLayout&) = delete;
    CDlgRowLayout& operator=(const CDlgRowLayout&) = delete;

    // Appends to row (made when new); a negative row is ignored.
    void AddCtrl(int row, int ctrlId, int gap, int visible = kRowShowShow);
    // Sets the visible value of every entry of row (-1: every row) and shows
    // or hides the controls that exist. Moves nothing: arrange afterwards.
    void ShowRow(int row, int show);
    // Lays the visible controls out from the start point, row under row;
    // the texts of a row's controls stand on the tallest one's centre line.
    void Arrange();
    void Clear() { m_rows.clear(); }

    const std::map<int, std::vector<Entry>>& Rows() const { return m_rows; }

    wxWindow* m_pParent = nullptr; // the window whose children are arranged
    int m_nStartX = 0;
    int m_nStartY = 0;

private:
    static constexpr int kSpacerId = -1;
    wxWindow* ChildById(int id) const;

    std::map<int, std::vector<Entry>> m_rows;
};
