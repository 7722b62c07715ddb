#pragma once
// The rows of the device status page: which item each row shows under
// setting 144 (platform names shown) and edition bit 12 (no speed row).
namespace dev_status_rows {

inline constexpr int kItemCount = 11;

// 10 rows with setting 144, else 9.
int RowCount(bool showPlatform);
// The item of a row; items past 10 show nothing.
int ItemOfRow(int row, bool showPlatform, bool editionBit12);
// The language id of an item's name (item 0 depends on edition bit 7); 0 for none.
int ItemNameId(int item, bool editionBit7);

} // namespace dev_status_rows
