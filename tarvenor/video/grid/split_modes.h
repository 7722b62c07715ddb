#pragma once
// Split modes of a view page (setting 77) against the size of its cell pool
// (setting 80 squared): which modes have a layout, what a stored mode comes
// up as, and how many cells of the pool one page of a mode shows.

namespace view_grid {

// Modes with a layout, in the order of their toolbar buttons.
inline constexpr int kSplitModes[] = {1, 13, 2, 11, 12, 3, 4, 6, 8, 10};

// Square grids are mode x mode cells; 11, 12 and 13 keep their own shapes.
bool IsSplitMode(int mode);

// The pool of a page: setting 80 (1 .. 10, out-of-range values clamped)
// squared.
int PoolSideOf(int bestViewNum);
int CellCountOf(int bestViewNum);

// A setting-80 value without a square layout (5, 7, 9) falls back to the
// largest square mode below it, so the grid still fits the pool.
int SquareModeFor(int bestViewNum);

struct InitialSplit {
    int mode;
    bool rewrite; // the stored setting 77 is to be rewritten with mode
};
// The split a page comes up with: a stored 11, 12 or 13 stays; any other
// stored mode not below setting 80 becomes setting 80's square mode; a
// stored value that is no mode at all falls back the same way.
InitialSplit InitialSplitMode(int storedMode, int bestViewNum);

// Cells one page of a mode shows out of a pool of cellCount: never more
// than the pool (a split larger than the pool leaves its other slots empty).
int PageCellsOf(int mode, int cellCount);

// The split buttons "36", "64" and "100" are offered from setting 80 = 6,
// 8 and 10 on; the others always.
bool IsSplitButtonOffered(int mode, int bestViewNum);

} // namespace view_grid
