/*
 * Converts between pixels and grid cells in whole numbers. MakePictureGrid divides an area into
 * equal cells, and the other functions work from that grid without changing it. A drag becomes a
 * cell range in SelectedCellRange, and CellRangeRect turns the range back into pixels. Pixels left
 * over by the division lie to the right of and below the last cells.
 */
#include "controls/pictures/picture_grid.h"

#include <algorithm>

bool GridLinesShown(int rows, int columns)
{
    return rows >= 3 && rows <= 63 && columns >= 3 && columns <= 63;
}

PictureGrid MakePictureGrid(int left, int top, int right, int bottom, int rows, int columns)
{
    PictureGrid grid;
    grid.rows = rows;
    grid.columns = columns;
    grid.left = left;
    grid.top = top;
    grid.right = right;
    grid.bottom = bottom;
    // Counts of 0 or less give no cells rather than a division by zero.
    grid.cellHeight = rows > 0 ? (bottom - top) / rows : 0;
    // For example, 335 pixels in 11 columns give cells of 30, with 5 pixels left over.
    grid.cellWidth = columns > 0 ? (right - left) / columns : 0;
    return grid;
}

std::vector<wxRect> GridLineBands(const PictureGrid& g)
{
    std::vector<wxRect> bands;
    if (!GridLinesShown(g.rows, g.columns))
        return bands;
    const int ch = g.cellHeight;
    const int cw = g.cellWidth;
    // The division is sound because GridLinesShown has already required at least 3 columns. With
    // left 0, right 335 and 11 columns, rest is 5 and the lines run from x 30 to 300.
    const int rest = (g.right - g.left) % g.columns;
    // Horizontal lines leave the left and right ring cells free.
    const int x1 = g.left + cw;
    const int x2 = g.right - rest - cw;
    for (int k = 1; k <= g.rows - 1; ++k) {
        const int y = g.top + k * ch;
        if (x2 > x1)
            bands.emplace_back(x1, y - 1, x2 - x1, 2);
    }
    // Vertical lines leave the top and bottom ring cells free.
    const int y1 = g.top + ch;
    const int y2 = g.top + (g.rows - 1) * ch;
    for (int k = 1; k <= g.columns - 1; ++k) {
        const int x = g.left + k * cw;
        if (y2 > y1)
            bands.emplace_back(x - 1, y1, 2, y2 - y1);
    }
    return bands;
}

bool IsPointInGridArea(const PictureGrid& g, const wxPoint& p)
{
    if (g.cellWidth <= 0 || g.cellHeight <= 0)
        return false;
    const int l = g.left + g.cellWidth;
    const int t = g.top + g.cellHeight;
    // The right limit is the left edge of the last column: 11 columns of 30 from 0 accept x from
    // 30 to 300.
    const int r = g.left + (g.columns - 1) * g.cellWidth;
    const int b = g.top + (g.rows - 1) * g.cellHeight;
    return p.x >= l && p.x <= r && p.y >= t && p.y <= b;
}

GridCellRange SelectedCellRange(const PictureGrid& g, const wxPoint& s, const wxPoint& e)
{
    GridCellRange range;
    const int cw = g.cellWidth;
    const int ch = g.cellHeight;
    if (cw <= 0 || ch <= 0)
        return range;
    const int x1 = std::min(s.x, e.x);
    int x2 = std::max(s.x, e.x);
    const int y1 = std::min(s.y, e.y);
    int y2 = std::max(s.y, e.y);
    // A selection without width or height grows by one pixel, so a click exactly on a cell border
    // takes the cells on both sides.
    if (x1 == x2)
        x2 = x1 + 1;
    if (y1 == y2)
        y2 = y1 + 1;
    // Rounding up and subtracting 1 counts a border pixel to the cell before it: with cells of 30
    // from 0, x 60 is column 1 and x 61 is column 2. The limits 1 and count - 2 keep the outer
    // ring out; a drag wholly inside the ring can leave last below first, which CellRangeRect
    // treats as empty.
    range.firstColumn = std::max((x1 - g.left + cw - 1) / cw - 1, 1);
    range.lastColumn = std::min((x2 - g.left + cw - 1) / cw - 1, g.columns - 2);
    range.firstRow = std::max((y1 - g.top + ch - 1) / ch - 1, 1);
    range.lastRow = std::min((y2 - g.top + ch - 1) / ch - 1, g.rows - 2);
    return range;
}

wxRect CellRangeRect(const PictureGrid& g, const GridCellRange& range)
{
    if (range.lastColumn < range.firstColumn || range.lastRow < range.firstRow)
        return wxRect();
    // The last cell is inclusive, hence the + 1 for the far edge: columns 1 to 3 of 30 pixels span
    // 30 to 120.
    const int left = g.left + range.firstColumn * g.cellWidth;
    const int right = g.left + (range.lastColumn + 1) * g.cellWidth;
    const int top = g.top + range.firstRow * g.cellHeight;
    const int bottom = g.top + (range.lastRow + 1) * g.cellHeight;
    return wxRect(left, top, right - left, bottom - top);
}

GridCellRect SelectionCellRect(const PictureGrid& g, const wxPoint& s, const wxPoint& e)
{
    if (g.cellWidth <= 0 || g.cellHeight <= 0)
        return GridCellRect();
    // Start and end keep the order of the drag, so right or bottom can be smaller than left or
    // top.
    return GridCellRect{s.x / g.cellWidth, s.y / g.cellHeight, e.x / g.cellWidth, e.y / g.cellHeight};
}
