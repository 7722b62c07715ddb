/*
 * Turns the comma-separated zoom setting into a sorted list of percentages and maps a position in
 * that list to the percentage a cell gets. No position is kept here: the caller holds the index,
 * passes it through StepZoomIndex on a wheel step and hands the result to WheelZoomPercent. Both
 * work on plain values, and the one stored state is the list inside ZoomList.
 */
#include "tarvenor/video/cells/zoom_list.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace cells {

namespace {

constexpr int kZoomMin = 100;
constexpr int kZoomMax = 799;
constexpr int kZoomCellModeLive = 0;
constexpr int kZoomCellModePolling = 1;

// A whole decimal number of the piece, spaces around allowed.
std::optional<int> ZoomZoomNumber(const std::wstring& piece)
{
    size_t begin = 0;
    size_t end = piece.size();
    while (begin < end && std::iswspace(piece[begin]))
        ++begin;
    while (end > begin && std::iswspace(piece[end - 1]))
        --end;
    // Six digits at most keep the value within int. Leading zeros count too, so "0000120" is
    // dropped.
    if (begin == end || end - begin > 6)
        return std::nullopt;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (piece[i] < L'0' || piece[i] > L'9')
            return std::nullopt;
        value = value * 10 + (piece[i] - L'0');
    }
    return value;
}

} // namespace

std::vector<int> ParseZoomList(const std::wstring& setting)
{
    std::vector<int> list;
    size_t start = 0;
    // The <= lets the empty piece after a trailing comma through; it yields no number. The last
    // piece sets start to size + 1, which ends the loop.
    while (start <= setting.size()) {
        size_t comma = setting.find(L',', start);
        if (comma == std::wstring::npos)
            comma = setting.size();
        const std::optional<int> value = ZoomZoomNumber(setting.substr(start, comma - start));
        if (value && *value >= kZoomMin && *value <= kZoomMax)
            list.push_back(*value);
        start = comma + 1;
    }
    // Comparing with the default text stops endless recursion should the default itself yield no
    // entry.
    if (list.empty() && setting != kDefaultZoomList)
        return ParseZoomList(kDefaultZoomList);
    // "200, 50,120,200" leaves 200, 120, 200 and becomes 100, 120, 200.
    list.push_back(kZoomMin);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

const std::vector<int>& ZoomList()
{
    // Filled on the first call, so a later change of the setting has no effect until the process
    // restarts.
    static const std::vector<int> list =
        ParseZoomList(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_PREVIEW_ZOOM));
    return list;
}

int StepZoomIndex(int index, int delta, int listSize)
{
    // The inner max keeps the index at 0 for an empty list, where listSize - 1 would be -1.
    if (delta > 0)
        return std::min(index + 1, std::max(listSize - 1, 0));
    if (delta < 0)
        return std::max(index - 1, 0);
    return index;
}

int ZoomPercentAt(const std::vector<int>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return kZoomMin;
    return list[static_cast<size_t>(index)];
}

std::optional<int> WheelZoomPercent(int cellMode, const std::vector<int>& list, int index)
{
    if (cellMode == kZoomCellModeLive || cellMode == kZoomCellModePolling)
        return ZoomPercentAt(list, index);
    return std::nullopt;
}

} // namespace cells
