// Split modes of a view page against the size of its cell pool.
#include "tarvenor/video/grid/split_modes.h"

#include "tarvenor/shell/services/split_cells.h"

#include <algorithm>
#include <iterator>

namespace view_grid {

bool IsSplitMode(int mode)
{
    return std::find(std::begin(kSplitModes), std::end(kSplitModes), mode) != std::end(kSplitModes);
}

int PoolSideOf(int bestViewNum) { return std::clamp(bestViewNum, 1, 10); }

int CellCountOf(int bestViewNum)
{
    const int side = PoolSideOf(bestViewNum);
    return side * side;
}

// The list runs downwards, so the first entry that fits is the largest square: 5 gives 4, 7 gives
// 6 and 9 gives 8. The clamped side is at least 1, so the loop always finds an entry.
int SquareModeFor(int bestViewNum)
{
    static constexpr int kSquares[] = {10, 8, 6, 4, 3, 2, 1};
    const int side = PoolSideOf(bestViewNum);
    for (int square : kSquares)
        if (square <= side)
            return square;
    return 1;
}

InitialSplit InitialSplitMode(int storedMode, int bestViewNum)
{
    if (storedMode == 11 || storedMode == 12 || storedMode == 13)
        return {storedMode, false};
    // Modes 11 to 13 must be taken out before this test, or a stored 12 with setting 4 would turn
    // into 4. Equality counts too: stored 4 with setting 4 stays 4 but still asks for a rewrite.
    if (storedMode >= bestViewNum)
        return {SquareModeFor(bestViewNum), true};
    // Reached only below setting 80: stored 5 with setting 8 gives 4, and 0 or a negative value is
    // clamped to 1.
    if (!IsSplitMode(storedMode))
        return {SquareModeFor(storedMode), true};
    return {storedMode, false};
}

int PageCellsOf(int mode, int cellCount)
{
    return std::min(GetSplitCellCount(mode), cellCount);
}

bool IsSplitButtonOffered(int mode, int bestViewNum)
{
    switch (mode) {
    case 6: return bestViewNum >= 6;
    case 8: return bestViewNum >= 8;
    case 10: return bestViewNum >= 10;
    default: return IsSplitMode(mode);
    }
}

} // namespace view_grid
