#pragma once
// What the customisation tool's language page decides, without a display:
// the ids each view shows, finding, editing and deleting texts across the
// languages' tables, the moves of the language list, the id range of the
// running texts, and the paging of the text editor (14 rows a page, moves
// wrapping round).
#include "tarvenor/shell/settings/custom/lang_file.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace custom_language {

// One table per language, in the order of Lang.ini.
using LangTables = std::vector<LangTable>;

enum class View { All, Missing };

// Show all: the union of every table's ids, ascending.
std::vector<int32_t> AllIds(const LangTables& tables);
// Show missing: the ids found in fewer tables than there are languages.
std::vector<int32_t> MissingIds(const LangTables& tables);
std::vector<int32_t> IdsOf(const LangTables& tables, View view);

// The number typed into an id field: its leading digits (after white space
// and an optional sign), 0 when there are none; beyond 32 bits it stops at
// the limit.
int32_t ParseId(const std::wstring& text);

// Row of id among the shown ids, or -1.
int RowOf(const std::vector<int32_t>& shown, int32_t id);

// Every language's text of id (empty where a language lacks it).
std::vector<std::wstring> TextsOf(const LangTables& tables, int32_t id);
// Gives every language the edited text of id (values in language order;
// a missing value counts as empty).
void SetTexts(LangTables& tables, int32_t id, const std::vector<std::wstring>& values);
// Removes id from every table; false when no table held it.
bool DeleteId(LangTables& tables, int32_t id);
// Removes every id from first to last (both included) from every table; a
// reversed range (first above last) removes nothing. The number removed.
size_t DeleteRange(LangTables& tables, int32_t first, int32_t last);

// The ids of the running texts 1778 shows for the fields a (1751) and b
// (1752): nothing when b is 0, else [min, max) of the two.
std::optional<std::pair<int32_t, int32_t>> RunningTextRange(int32_t a, int32_t b);

// The language list entry "%d.%s" (number from 1).
std::wstring LangListEntry(int index, const std::wstring& fileName);

// The entry a move swaps the selection with: the one above (up) or below,
// wrapping from the first to the last and back; nothing without a selection
// or with fewer than two entries.
std::optional<int> MoveTarget(int selection, int count, bool up);
// The entry to select after deleting entry `deleted` of `countBefore`: the
// one before it when it was the last, else the same index.
int SelectionAfterDelete(int deleted, int countBefore);

// The text editor's paging.
constexpr int kRowsPerPage = 14;
struct EditorPaging {
    int rows = 0;  // the smaller of the two list sizes
    int pages = 0; // (rows - 1) / 14 + 1; 0 without rows
    // First row of page p, and how many of the 14 controls it fills.
    int FirstRow(int page) const { return page * kRowsPerPage; }
    int RowsOn(int page) const;
    int Next(int page) const { return pages ? (page + 1) % pages : 0; }
    int Previous(int page) const { return pages ? (page + pages - 1) % pages : 0; }
    // The page indicator "%d/%d".
    std::wstring Indicator(int page) const;
};
EditorPaging PagingFor(size_t labels, size_t values);

} // namespace custom_language
