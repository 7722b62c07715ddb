#pragma once
// The oil-sensor calibration table: points (resistance scale, oil quantity)
// held as the texts entered, kept in ascending scale order and rising or
// falling in quantity; read from and written into the 1064-byte record.
#include "base/device_setting_records.h"

#include <optional>
#include <string>
#include <vector>

namespace oil_table {

constexpr int kQuantityMax = 2621;
constexpr int kDefaultStatisticsTime = 30;
constexpr int kDefaultThreshold = 2;
constexpr uint32_t kDownloadFailed = 0x401;
constexpr uint32_t kDownloadDone = 0x402;
constexpr uint32_t kUploadResult = 0x403;
constexpr uint32_t kLoadVehicle = 0x3402;
constexpr uint32_t kDownloadRecord = 0x404;   // one record, a heap copy in the payload

struct Point {
    std::string scale;
    std::string quantity;
};

class OilTable {
public:
    const std::vector<Point>& Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }
    // The row where the point goes, or nothing when the rule refuses it.
    std::optional<size_t> InsertRow(const std::string& scale, const std::string& quantity) const;
    // Inserts where the rule says; false when refused.
    bool Insert(const std::string& scale, const std::string& quantity);
    // Replaces row r; when the new point is refused the old one stays at r.
    bool Replace(size_t row, const std::string& scale, const std::string& quantity);
    void Remove(size_t row);

private:
    std::vector<Point> m_rows;
};

// The table of a stored record: the points of the two lists, as many as the
// shorter has, each through the insertion rule (refused ones dropped).
OilTable LoadTable(const _tagDevOliResistance& record);

// A record from the table; nothing when the joined lists do not fit their
// 511-byte texts or the IDNO its field (a table is never cut inside a value).
std::optional<_tagDevOliResistance> BuildRecord(const std::string& idno, int threshold, const OilTable& table);

// The add window's check (0: fine, else text 27089): scale given, quantity
// given and its integer part at most 2621. focusQuantity tells which edit.
int CheckPoint(const std::string& scale, const std::string& quantity, bool& focusQuantity);

// The point list's right-click menu: on a row "edit" and "delete", and
// "clear" while the list has rows.
constexpr int kCommandEdit = 33020;
constexpr int kCommandDelete = 33019;
constexpr int kCommandClear = 33290;
struct MenuEntry {
    int command = 0;
    int textId = 0;
    bool operator==(const MenuEntry&) const = default;
};
std::vector<MenuEntry> ListMenu(bool onRow, bool hasRows);

// Splits at "," (an empty last piece counts).
std::vector<std::string> SplitList(const std::string& text);

} // namespace oil_table
