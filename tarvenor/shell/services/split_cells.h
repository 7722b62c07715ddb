#pragma once
// Cells of a preview page's split mode (setting 77): modes 1, 2, 3, 4, 6, 8
// and 10 are square grids of mode x mode cells; 11 has six cells (a 3 x 3
// grid with a 2 x 2 first cell), 12 eight (4 x 4 with a 3 x 3 first cell),
// 13 two side by side. 0 for any other mode.
int GetSplitCellCount(int splitMode);
