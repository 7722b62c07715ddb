#pragma once
// The state of one view page's cell pool and what its split, paging, focus,
// maximise, column-mode and swap operations decide. The page window applies
// the outcome to its cells (marking, sound, layout); nothing here touches a
// window. Every index it gives is below the pool size.
#include <vector>

namespace view_grid {

// Cells of the column layout.
inline constexpr int kColumnCells = 4;

class CViewGridState {
public:
    // A pool of cellCount cells (at least 1) shown in splitMode.
    CViewGridState(int cellCount, int splitMode);

    int CellCount() const { return m_cellCount; }
    int SplitMode() const { return m_splitMode; }
    int Focus() const { return m_focus; }
    int PageStart() const { return m_pageStart; }
    bool IsMaximised() const { return m_maximised; }
    bool IsColumnMode() const { return m_columnMode; }

    // Cells of one page: 4 in column mode, else the split's; never more
    // than the pool.
    int PageSize() const;
    // The cells of the current page in slot order (wrapping over the pool).
    std::vector<int> PageCells() const;
    bool IsCellOnPage(int index) const;
    // Whether the layout shows the cell (maximised or mode 1: the focus only).
    bool IsCellShown(int index) const;

    // False when the mode is the current one (unless always is set, as in
    // edition 18); otherwise switches, restores, and may move the focus to
    // cell 0. The caller then re-applies the focus and lays out.
    bool SetSplitMode(int mode, bool always = false);

    // The paging buttons work: in column mode, while a cell is maximised, or
    // while the page shows fewer cells than the pool.
    bool CanScroll() const;
    // "down" (forward) or "UP". False when nothing may scroll. Afterwards
    // the focus is on the page (the caller re-applies it and lays out).
    bool ScrollPage(bool forward);

    struct FocusChange {
        int previous;
        bool changed; // false: the same cell is only marked again
    };
    // Out-of-pool indices are ignored (the focus stays, changed false).
    FocusChange SetFocusCell(int index);

    // Ignored in column mode and in mode 1; false then.
    bool ToggleMaximise();
    // Column mode on or off; the page starts at 0 and the focus follows
    // onto the page.
    void SetColumnMode(bool on);
    // After two cells changed places the focus goes to the target. False
    // for an index outside the pool.
    bool SwapCells(int from, int to);

private:
    int Wrap(int index) const;
    void FocusOntoPage();

    int m_cellCount;
    int m_splitMode;
    int m_focus = 0;
    int m_pageStart = 0;
    bool m_maximised = false;
    bool m_columnMode = false;
};

} // namespace view_grid
