/*
 * Maps visible rows to item numbers and items to name ids.
 */
#include "tarvenor/devices/status/dev_status_rows.h"

namespace dev_status_rows {

int RowCount(bool showPlatform) { return showPlatform ? 10 : 9; }

int ItemOfRow(int row, bool showPlatform, bool editionBit12)
{
    // Item 3 is skipped first, so the second test sees the shifted value: with both flags, row 6
    // becomes 7 and then 8.
    int item = row;
    if (row >= 3 && showPlatform)
        ++item;
    if (item >= 7 && editionBit12)
        ++item;
    return item;
}

int ItemNameId(int item, bool editionBit7)
{
    static const int kNames[kItemCount] = {69101, 39783, 39789, 21006, 27035, 20010,
                                           27020, 20007, 10084, 10094, 10095};
    if (item == 0 && editionBit7)
        return 1001;
    return item >= 0 && item < kItemCount ? kNames[item] : 0;
}

} // namespace dev_status_rows
