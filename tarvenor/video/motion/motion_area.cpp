// The watched area of a motion-detection block against the dialog's grid.
#include "tarvenor/video/motion/motion_area.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace motion_area {

void ApplySelection(_tagMotionParam& param, const MotionGrid& grid)
{
    // Leaving before the masks are cleared is what keeps the old area when nothing is selected.
    if (grid.selTop <= 0)
        return;
    for (uint32_t& mask : param.uiRowMask)
        mask = 0;
    // The block has seven rows of ten columns: a selection beyond them is cut.
    const int top = std::max(grid.selTop, 1);
    const int bottom = std::min(grid.selBottom, kMotionRows);
    const int left = std::max(grid.selLeft, 1);
    const int right = std::min(grid.selRight, kMotionColumns);
    // Column 1 is the highest bit and column 10 is bit 0, so columns 2 to 4 set bits 8, 7 and 6, a
    // mask of 448. A selection whose ends are reversed runs no step and leaves the masks empty.
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            param.uiRowMask[row - 1] |= 1u << (kMotionColumns - column);
}

std::vector<MotionPixelRect> RowMaskRects(const _tagMotionParam& param, const MotionGrid& grid)
{
    int first = 0;
    int last = 0;
    // Only the first and last used rows count, so rows 2 and 5 alone give an area from 2 to 5. The
    // width is then taken from the first used row.
    for (int row = 1; row <= kMotionRows; ++row) {
        if (param.uiRowMask[row - 1] == 0)
            continue;
        if (first == 0)
            first = row;
        last = row;
    }
    if (first == 0)
        return {};
    const uint32_t mask = param.uiRowMask[first - 1];
    int lowest = -1;
    int highest = -1;
    // A mask has 32 bits, and shifting by 32 or more is undefined, so the grid's width is limited
    // first.
    const int bits = std::clamp(grid.columns, 0, 32);
    for (int bit = 0; bit < bits; ++bit) {
        if ((mask >> bit) & 1u) {
            if (lowest < 0)
                lowest = bit;
            highest = bit;
        }
    }
    if (lowest < 0)
        return {};
    MotionPixelRect rect;
    // Row 0 is the border, so row numbers serve directly as cell positions. Rows 2 to 5 at height
    // 10 and origin 0 reach from 20 to 60, the bottom being exclusive.
    rect.top = grid.cellHeight * first + grid.originY;
    rect.bottom = grid.cellHeight * (last + 1) + grid.originY;
    rect.left = grid.cellWidth * (grid.columns - highest - 1) + grid.originX;
    rect.right = grid.cellWidth * (grid.columns - lowest) + grid.originX;
    return {rect};
}

bool IsCellSet(const _tagMotionCellParam& cells, uint32_t index)
{
    if (index >= kMotionCells)
        return false;
    return (cells.ucCells[index / 8] >> (index % 8)) & 1u;
}

void ToggleCells(_tagMotionCellParam& cells, const MotionCellRect& dragged, const MotionGrid& grid)
{
    // A drag may run in any direction, so its corners are put in order before they are limited.
    int top = std::min(dragged.top, dragged.bottom);
    int bottom = std::max(dragged.top, dragged.bottom);
    int left = std::min(dragged.left, dragged.right);
    int right = std::max(dragged.left, dragged.right);
    // The last row and column are border too: 18 columns leave 1 to 16 as inner ones.
    right = std::min(right, grid.columns - 2);
    bottom = std::min(bottom, grid.rows - 2);
    // Border cells (row 0, column 0) are never flipped.
    top = std::max(top, 1);
    left = std::max(left, 1);
    // Widened to 64 bits so that a large count from the device cannot wrap the product back into
    // the bitmap's range.
    const uint64_t columns = cells.uiColumns;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const uint64_t index = static_cast<uint64_t>(row - 1) * columns + static_cast<uint64_t>(column - 1);
            // Only 256 cells exist, whatever size the device reported.
            if (index >= kMotionCells)
                continue;
            // Flipping means that a second drag over the same cells restores them. With 16
            // columns, row 2 and column 3 are index 18, which is bit 2 of byte 2.
            cells.ucCells[index / 8] ^= static_cast<uint8_t>(1u << (index % 8));
        }
    }
}

std::vector<MotionPixelRect> CellRects(const _tagMotionCellParam& cells, const MotionGrid& grid)
{
    std::vector<MotionPixelRect> rects;
    // The column count is a divisor below, so an empty grid has to leave here.
    if (cells.uiColumns == 0 || cells.uiRows == 0)
        return rects;
    const uint64_t total = static_cast<uint64_t>(cells.uiRows) * cells.uiColumns;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(total, kMotionCells));
    for (uint32_t index = 0; index < count; ++index) {
        if (!IsCellSet(cells, index))
            continue;
        // Reverses the numbering of ToggleCells: index 18 with 16 columns is row 2, column 3. The
        // added 1 steps over the border.
        const int row = static_cast<int>(index / cells.uiColumns) + 1;
        const int column = static_cast<int>(index % cells.uiColumns) + 1;
        MotionPixelRect rect;
        rect.left = grid.cellWidth * column + grid.originX;
        rect.top = grid.cellHeight * row + grid.originY;
        rect.right = rect.left + grid.cellWidth;
        rect.bottom = rect.top + grid.cellHeight;
        rects.push_back(rect);
    }
    return rects;
}

} // namespace motion_area
