// The oil-sensor calibration table's insertion rule and record form.
#include "tarvenor/devices/settings/oil_table_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace oil_table {

namespace {

// Rows keep their text and are converted at each comparison, so "10" and "10.0" count as the same
// scale.
double OilNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string OilFieldString(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string OilJoin(const OilTable& table, bool scales)
{
    std::string out;
    for (size_t i = 0; i < table.Rows().size(); ++i) {
        if (i > 0)
            out += ',';
        out += scales ? table.Rows()[i].scale : table.Rows()[i].quantity;
    }
    return out;
}

} // namespace

// Finds the first row with a larger scale and checks that the quantity fits between its
// neighbours. With rows (10,100) and (20,200), the point (15,150) gets index 1, while (15,250) is
// refused because 200 is not above it. A scale already present is refused.
std::optional<size_t> OilTable::InsertRow(const std::string& scale, const std::string& quantity) const
{
    if (scale.empty() || quantity.empty())
        return std::nullopt;
    const double s = OilNumber(scale);
    const double q = OilNumber(quantity);
    // A stored list may hold anything; "nan" or "inf" has no place in the order.
    if (!std::isfinite(s) || !std::isfinite(q))
        return std::nullopt;
    if (m_rows.empty())
        return 0;
    // A single row sets no direction yet, so the quantity is not compared; the second point
    // decides whether the table rises or falls.
    if (m_rows.size() == 1) {
        const double s0 = OilNumber(m_rows[0].scale);
        if (s0 == s)
            return std::nullopt;
        return s0 > s ? 0 : 1;
    }
    // The first two rows give the direction for the whole table; equal quantities count as rising.
    const bool rising = OilNumber(m_rows[1].quantity) >= OilNumber(m_rows[0].quantity);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const double si = OilNumber(m_rows[i].scale);
        if (si == s)
            return std::nullopt;
        if (si < s)
            continue;
        const double qi = OilNumber(m_rows[i].quantity);
        if (rising ? !(qi > q) : !(qi < q))
            return std::nullopt;
        if (i > 0) {
            const double before = OilNumber(m_rows[i - 1].quantity);
            if (rising ? !(q > before) : (q > before))
                return std::nullopt;
        }
        return i;
    }
    // The new scale lies beyond the last row, so only the last quantity has to be compared before
    // appending.
    const double last = OilNumber(m_rows.back().quantity);
    if (rising ? !(q > last) : !(q < last))
        return std::nullopt;
    return m_rows.size();
}

bool OilTable::Insert(const std::string& scale, const std::string& quantity)
{
    const std::optional<size_t> row = InsertRow(scale, quantity);
    if (!row)
        return false;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(*row), Point{scale, quantity});
    return true;
}

bool OilTable::Replace(size_t row, const std::string& scale, const std::string& quantity)
{
    if (row >= m_rows.size())
        return false;
    // The old point is copied and erased first, so that the new one is not refused for sharing its
    // scale and may land at another index. Putting the old one back skips the rule, because it
    // restores the order that held before.
    const Point old = m_rows[row];
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    if (Insert(scale, quantity))
        return true;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row), old);
    return false;
}

void OilTable::Remove(size_t row)
{
    if (row < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
}

// Empty pieces are kept so that positions in two lists still match: "1,,3" gives "1", "" and "3".
// Empty text gives one empty piece.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

OilTable LoadTable(const _tagDevOliResistance& record)
{
    const std::vector<std::string> scales = SplitList(OilFieldString(record.szScales, sizeof record.szScales));
    const std::vector<std::string> quantities =
        SplitList(OilFieldString(record.szQuantities, sizeof record.szQuantities));
    OilTable table;
    const size_t n = std::min(scales.size(), quantities.size());
    // The order of the lists matters, as each point is tested against those already accepted. An
    // empty record yields one pair of empty texts, which Insert refuses, leaving the table empty.
    for (size_t i = 0; i < n; ++i)
        table.Insert(scales[i], quantities[i]);
    return table;
}

std::optional<_tagDevOliResistance> BuildRecord(const std::string& idno, int threshold, const OilTable& table)
{
    const std::string scales = OilJoin(table, true);
    const std::string quantities = OilJoin(table, false);
    // One byte of each field stays for the terminator.
    if (idno.size() >= kOilIdnoBytes || scales.size() >= kOilListBytes || quantities.size() >= kOilListBytes)
        return std::nullopt;
    _tagDevOliResistance out;
    // Zeroing the record first supplies the terminators, since the copies below write only the
    // characters. The size checks above guarantee that at least one zero byte remains in each
    // field.
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.szIDNO, idno.data(), idno.size());
    out.nStatisticsTime = 0;
    out.nThreshold = threshold;
    std::memcpy(out.szScales, scales.data(), scales.size());
    std::memcpy(out.szQuantities, quantities.data(), quantities.size());
    return out;
}

int CheckPoint(const std::string& scale, const std::string& quantity, bool& focusQuantity)
{
    focusQuantity = false;
    if (scale.empty())
        return 27089;
    focusQuantity = true;
    // strtol stops at the decimal point, so "2621.9" passes and "2622" does not. Whether the point
    // fits the table's order is left to Insert.
    if (quantity.empty() || std::strtol(quantity.c_str(), nullptr, 10) > kQuantityMax)
        return 27089;
    focusQuantity = false;
    return 0;
}

std::vector<MenuEntry> ListMenu(bool onRow, bool hasRows)
{
    std::vector<MenuEntry> entries;
    if (onRow) {
        entries.push_back({kCommandEdit, 10035});
        entries.push_back({kCommandDelete, 10036});
    }
    if (hasRows)
        entries.push_back({kCommandClear, 39722});
    return entries;
}

} // namespace oil_table
