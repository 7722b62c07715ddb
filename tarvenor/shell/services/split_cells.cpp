/*
 * Turns a split mode into a cell count: 4 yields 16, the unlisted 5 yields 0.
 */
#include "tarvenor/shell/services/split_cells.h"

int GetSplitCellCount(int splitMode)
{
    switch (splitMode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10: return splitMode * splitMode;
    case 11: return 6;
    case 12: return 8;
    case 13: return 2;
    default: return 0;
    }
}
