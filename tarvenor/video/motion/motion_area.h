#pragma once
// The watched area of a motion-detection block against the dialog's grid:
// the selection applied to the row masks, cells flipped by a drag, and the
// rectangles to fill green. Plain code: no window, no server.
#include "base/motion_records.h"

#include <vector>

// The dialog's grid: rows and columns with a one-cell border on every side
// (R x C cells show (R - 2) x (C - 2) inner ones), cell size, origin, and the
// selected rectangle of inner cells (rows and columns counted from 1; a top
// row of 0 means nothing is selected).
struct MotionGrid {
    int rows = 0;
    int columns = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int originX = 0;
    int originY = 0;
    int selTop = 0;
    int selLeft = 0;
    int selBottom = 0;
    int selRight = 0;
};

// A rectangle of grid cells (top row, left column, bottom row, right column),
// or of pixels (left, top, right, bottom exclusive) as the fields say.
struct MotionCellRect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct MotionPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const MotionPixelRect&) const = default;
};

namespace motion_area {

// Rows 1 .. 7 of the block become the grid's selected rectangle (cut to rows
// 1 .. 7 and columns 1 .. 10); nothing changes when no row is selected.
void ApplySelection(_tagMotionParam& param, const MotionGrid& grid);

// The one rectangle of the row masks (empty when every row is 0).
std::vector<MotionPixelRect> RowMaskRects(const _tagMotionParam& param, const MotionGrid& grid);

// Flips every inner cell of the dragged rectangle; the border and cells past
// the 256 the bitmap holds are left alone.
void ToggleCells(_tagMotionCellParam& cells, const MotionCellRect& dragged, const MotionGrid& grid);

// One rectangle per set cell of the bitmap (at most 256).
std::vector<MotionPixelRect> CellRects(const _tagMotionCellParam& cells, const MotionGrid& grid);

bool IsCellSet(const _tagMotionCellParam& cells, uint32_t index);

} // namespace motion_area
