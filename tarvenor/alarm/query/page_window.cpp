/*
 * Bounds the paging of a query result: a row total becomes a page count whose offsets fit 32 bits,
 * and that count becomes a short run of page numbers around the current one.
 */
#include "tarvenor/alarm/query/page_window.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace alarm_query {

PageWindow ListedPages(int current, int pages)
{
    if (pages <= 0)
        return {};
    const int count = std::min(pages, kMaxListedPages);
    const int clamped = std::clamp(current, 0, pages - 1);
    // For page 500 of 1000, count is 200 and first is 400; near the end the upper limit pages -
    // count (here 800) keeps the run full.
    const int first = std::clamp(clamped - count / 2, 0, pages - count);
    return {first, count};
}

int BoundedPageCount(long long total, int pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 0;
    constexpr long long kMaxOffset = std::numeric_limits<int32_t>::max();
    // The added one is page 0, whose offset is 0: with 100 rows a page the last page index is
    // 21474836, at offset 2147483600.
    const long long addressable = kMaxOffset / pageSize + 1;
    const long long pages = total / pageSize + (total % pageSize != 0 ? 1 : 0);
    return static_cast<int>(std::min(pages, addressable));
}

}  // namespace alarm_query
