#pragma once

// The page numbers a page list shows. A server's total can be any size, so the
// list holds a bounded run of pages around the current one, not one entry for
// every page.

namespace alarm_query {

inline constexpr int kMaxListedPages = 200;

struct PageWindow {
    int first = 0;  // page index of the list's first entry
    int count = 0;  // entries in the list
};

// The run of at most kMaxListedPages pages of `pages` that holds `current`.
PageWindow ListedPages(int current, int pages);

// Pages for `total` rows of `pageSize`, bounded to those whose first row offset
// still fits the 32-bit offset a query sends.
int BoundedPageCount(long long total, int pageSize);

}  // namespace alarm_query
