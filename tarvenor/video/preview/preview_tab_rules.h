#pragma once
// The tab of a preview page: its text, tooltip and colour from what the
// page's cells play.
#include "tarvenor/video/grid/grid_statistics.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace preview_tabs {

// Language text by id (default: the program's language table).
using TextOf = std::function<std::wstring(int id)>;
std::wstring LanguageText(int id);

inline constexpr int kLiveText = 16146;
inline constexpr int kAlarmText = 39690;
inline constexpr int kPollingText = 16147;
inline constexpr int kPicturesText = 16148;

struct PageTab {
    std::wstring text;
    std::optional<std::wstring> tooltip; // nothing: the tooltip stays as it was
    uint32_t colour = 0;
    bool operator==(const PageTab&) const = default;
};

// counts from CountCells with the page's own colour.
PageTab TabOf(int pageNumber, const view_grid::CellCounts& counts, const TextOf& textOf = &LanguageText);

} // namespace preview_tabs
