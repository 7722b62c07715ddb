#pragma once
// The arithmetic of the cell grid over a picture (CStPictureEx): cell sizes,
// the inner area the user may select in, and the cells a selection covers.
// The outer ring of cells is never part of the grid; counts or a client area
// too small for one pixel per cell give cells of size 0, in which nothing is
// inside and nothing is selected.
#include <vector>

#include <wx/gdicmn.h>

struct PictureGrid {
    int cellHeight = 0;
    int cellWidth = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int rows = 9;
    int columns = 11;
};

// Cells of the grid, counted from the top-left cell, inclusive.
struct GridCellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = -1;
    int lastColumn = -1;
    bool operator==(const GridCellRange&) const = default;
};

// A selection as the motion-detection owner takes it: column and row of the
// start point, column and row of the end point (point / cell size).
struct GridCellRect {
    int left = 0;    // column of the start
    int top = 0;     // row of the start
    int right = 0;   // column of the end
    int bottom = 0;  // row of the end
    bool operator==(const GridCellRect&) const = default;
};

// Lines are drawn only for counts of 3 to 63.
bool GridLinesShown(int rows, int columns);

// Cell sizes from the area (left, top, right, bottom) and the counts.
PictureGrid MakePictureGrid(int left, int top, int right, int bottom, int rows, int columns);

// The grid lines as filled 2-pixel bands (the line's pixel and the one before
// it): horizontal lines first, then vertical. Empty when lines are not shown.
std::vector<wxRect> GridLineBands(const PictureGrid& grid);

// Inside the inner area, edges included. False for cells of size 0.
bool IsPointInGridArea(const PictureGrid& grid, const wxPoint& point);

// The cells touched by the selection from s to e, clamped to the inner cells.
GridCellRange SelectedCellRange(const PictureGrid& grid, const wxPoint& s, const wxPoint& e);

// Pixels of a cell range: from the first cell's top-left corner to the end of
// the last cell. Empty for an empty range.
wxRect CellRangeRect(const PictureGrid& grid, const GridCellRange& range);

// The hand-over rectangle of the selection from s to e (zeros for cells of size 0).
GridCellRect SelectionCellRect(const PictureGrid& grid, const wxPoint& s, const wxPoint& e);
