#pragma once
// The wheel zoom of a cell: the percentages of setting 207 (PreviewZoom),
// the step through them and what each kind of cell is given.
#include <optional>
#include <string>
#include <vector>

namespace cells {

inline constexpr wchar_t kDefaultZoomList[] = L"100,120,140,170,200,240,290,340,400";

// The comma-separated percentages from 100 to 799, sorted without repeats,
// 100 always among them; the default list when none is valid.
std::vector<int> ParseZoomList(const std::wstring& setting);
// The list of the setting, read once per process.
const std::vector<int>& ZoomList();

// The index after a wheel step: up one entry (not past the last) for a
// positive delta, down one (not below 0) for a negative one, unchanged for 0.
int StepZoomIndex(int index, int delta, int listSize);
// The percentage at index; 100 out of range.
int ZoomPercentAt(const std::vector<int>& list, int index);

// What the cell's player is given for a wheel zoom in a cell mode: live and
// polling cells the percentage at index, picture cells nothing.
std::optional<int> WheelZoomPercent(int cellMode, const std::vector<int>& list, int index);

} // namespace cells
