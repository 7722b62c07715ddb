// The capture plan table's columns.
#include "tarvenor/video/capture_plan/capture_plan_rules.h"

namespace capture_plan_rules {

std::array<Column, kColumnCount> Columns(bool showPlate)
{
    // The order is part of the contract: entries 6 and 7 must stay at kRelationColumn and
    // kStatusColumn, because the dialog hands those two indexes to the list control.
    return {{
        {39649, nullptr, 40, false},
        {16112, nullptr, 110, false},
        {69101, nullptr, 80, false},
        {10088, nullptr, showPlate ? 70 : 0, true},
        {27016, nullptr, 80, false},
        {27014, nullptr, 80, false},
        {0, L"Relation", 0, false},
        {0, L"Status", 0, false},
    }};
}

} // namespace capture_plan_rules
