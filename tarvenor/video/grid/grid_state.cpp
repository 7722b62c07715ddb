// Split, paging, focus, maximise, column mode and swap of a view page.
#include "tarvenor/video/grid/grid_state.h"

#include "tarvenor/shell/services/split_cells.h"
#include "tarvenor/video/grid/split_modes.h"

#include <algorithm>

namespace view_grid {

// Holds the paging, focus and display mode of one page as plain numbers. The pool is at least one
// cell, which keeps the modulo in Wrap defined, and a page is PageSize cells counted from
// m_pageStart, wrapping over the pool. Column mode overrides maximise and split without clearing
// them, so both apply again once it is switched off. Operations change the state first and report
// whether anything happened; the caller then applies focus and layout.
CViewGridState::CViewGridState(int cellCount, int splitMode) : m_cellCount(std::max(cellCount, 1)), m_splitMode(splitMode)
{
}

int CViewGridState::PageSize() const
{
    if (m_columnMode)
        return std::min(kColumnCells, m_cellCount);
    return std::max(PageCellsOf(m_splitMode, m_cellCount), 1);
}

int CViewGridState::Wrap(int index) const
{
    // In C++ the remainder keeps the sign of the dividend: in a pool of 8, -1 gives -1 and is
    // lifted to 7.
    const int wrapped = index % m_cellCount;
    return wrapped < 0 ? wrapped + m_cellCount : wrapped;
}

std::vector<int> CViewGridState::PageCells() const
{
    std::vector<int> cells;
    const int size = PageSize();
    cells.reserve(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        cells.push_back(Wrap(m_pageStart + i));
    return cells;
}

bool CViewGridState::IsCellOnPage(int index) const
{
    if (index < 0 || index >= m_cellCount)
        return false;
    const int size = PageSize();
    for (int i = 0; i < size; ++i)
        if (Wrap(m_pageStart + i) == index)
            return true;
    return false;
}

bool CViewGridState::IsCellShown(int index) const
{
    if (!m_columnMode && (m_maximised || m_splitMode == 1))
        return index == m_focus;
    return IsCellOnPage(index);
}

bool CViewGridState::SetSplitMode(int mode, bool always)
{
    if (mode == m_splitMode && !always)
        return false;
    m_pageStart = 0;
    m_maximised = false;
    m_splitMode = mode;
    const int shown = GetSplitCellCount(mode);
    // The page restarts at cell 0, so a focus at or past the new split's count would be off it; a
    // lower focus is kept.
    if (shown < m_cellCount && m_focus >= shown)
        m_focus = 0;
    return true;
}

bool CViewGridState::CanScroll() const
{
    if (m_columnMode || m_maximised)
        return true;
    return PageSize() < m_cellCount;
}

bool CViewGridState::ScrollPage(bool forward)
{
    if (!CanScroll())
        return false;
    const int size = PageSize();
    // Column paging stops at the ends instead of wrapping through them. In a pool of 6, forward
    // goes 0, 4, 0, while backward from 0 lands on 2 so that four cells still fit.
    if (m_columnMode) {
        if (forward) {
            m_pageStart += size;
            if (m_pageStart >= m_cellCount)
                m_pageStart = 0;
        } else {
            m_pageStart -= size;
            if (m_pageStart < 0)
                m_pageStart = std::max(m_cellCount - size, 0);
        }
    } else if (m_maximised) {
        // While maximised, the focus moves one cell and the page turns only when the focus leaves
        // it: with pages of 4 in a pool of 8, focus 3 on page 0 becomes focus 4 on page 4.
        m_focus = Wrap(m_focus + (forward ? 1 : -1));
        if (!IsCellOnPage(m_focus))
            m_pageStart = Wrap(m_pageStart + (forward ? size : -size));
    } else {
        // A split page wraps instead: with pages of 4 in a pool of 6, start 4 shows cells 4, 5, 0,
        // 1 and the next start is 2.
        m_pageStart = Wrap(m_pageStart + (forward ? size : -size));
    }
    FocusOntoPage();
    return true;
}

void CViewGridState::FocusOntoPage()
{
    if (!IsCellOnPage(m_focus))
        m_focus = m_pageStart;
}

CViewGridState::FocusChange CViewGridState::SetFocusCell(int index)
{
    const int previous = m_focus;
    if (index < 0 || index >= m_cellCount || index == m_focus)
        return {previous, false};
    m_focus = index;
    return {previous, true};
}

bool CViewGridState::ToggleMaximise()
{
    if (m_columnMode || m_splitMode == 1)
        return false;
    m_maximised = !m_maximised;
    return true;
}

void CViewGridState::SetColumnMode(bool on)
{
    m_pageStart = 0;
    m_columnMode = on;
    // Must follow the mode change, since the page size it tests against depends on m_columnMode.
    FocusOntoPage();
}

// Only the focus moves here; the caller exchanges the cells' contents.
bool CViewGridState::SwapCells(int from, int to)
{
    if (from < 0 || from >= m_cellCount || to < 0 || to >= m_cellCount)
        return false;
    m_focus = to;
    return true;
}

} // namespace view_grid
