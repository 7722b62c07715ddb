// The table of pages.
#include "plugin/config/libconfig_termsetup/pages/page_registry.h"

#include <algorithm>

namespace {

// Collects the rows that page registrars add and hands them out sorted and filtered by device. The
// vector lives inside a function so that it exists before the first registrar uses it, whichever
// source file is initialised first. TermPagesFor sorts through RegisteredTermPages and keeps the
// rows TermPageApplies accepts.
std::vector<TermPageInfo>& PageTable()
{
    static std::vector<TermPageInfo> table;
    return table;
}

} // namespace

TermPageRegistrar::TermPageRegistrar(const TermPageInfo& info)
{
    PageTable().push_back(info);
}

bool TermPageApplies(TermPageCondition condition, int deviceType, int deviceModel)
{
    switch (condition) {
    case TermPageCondition::kAlways:
        return true;
    case TermPageCondition::kModel24:
        return deviceType == 6 && deviceModel == 24;
    case TermPageCondition::kModel23:
        return deviceType == 6 && deviceModel == 23;
    }
    return false;
}

std::vector<TermPageInfo> RegisteredTermPages()
{
    // Sorting a copy leaves the table in registration order, which also decides between rows of
    // equal tableRow.
    std::vector<TermPageInfo> rows = PageTable();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TermPageInfo& a, const TermPageInfo& b) { return a.tableRow < b.tableRow; });
    return rows;
}

std::vector<TermPageInfo> TermPagesFor(int deviceType, int deviceModel)
{
    std::vector<TermPageInfo> rows;
    for (const TermPageInfo& row : RegisteredTermPages()) {
        if (TermPageApplies(row.condition, deviceType, deviceModel))
            rows.push_back(row);
    }
    return rows;
}
