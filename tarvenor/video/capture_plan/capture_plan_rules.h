#pragma once
// The columns of the capture plan window's table.
#include <array>

namespace capture_plan_rules {

struct Column {
    int textId;            // heading from the language table; 0: the fixed heading
    const wchar_t* fixed;  // heading of the hidden columns
    int width;
    bool centred;
};

constexpr int kColumnCount = 8;
// The relation and status columns of the list control (hidden).
constexpr int kRelationColumn = 6;
constexpr int kStatusColumn = 7;

// The eight columns; the plate colour column is 0 wide unless the plate is
// shown (setting 140).
std::array<Column, kColumnCount> Columns(bool showPlate);

} // namespace capture_plan_rules
