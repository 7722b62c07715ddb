/*
 * Keeps the id and text logic of the language tables apart from any window. AllIds and MissingIds
 * give the ids of a view in ascending order, and RowOf depends on that order to find a row.
 * SetTexts, DeleteId and DeleteRange change the tables in place, so an id list taken earlier can
 * be out of date afterwards. PagingFor makes the EditorPaging whose methods turn a page number
 * into rows.
 */
#include "tarvenor/shell/settings/custom/custom_language_rules.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <map>
#include <set>

namespace custom_language {

std::vector<int32_t> AllIds(const LangTables& tables)
{
    std::set<int32_t> ids;
    for (const LangTable& table : tables)
        for (const auto& entry : table)
            ids.insert(entry.first);
    return {ids.begin(), ids.end()};
}

std::vector<int32_t> MissingIds(const LangTables& tables)
{
    std::map<int32_t, size_t> counts;
    for (const LangTable& table : tables)
        for (const auto& entry : table)
            ++counts[entry.first];
    std::vector<int32_t> ids;
    // Each table counts an id once, so with three languages an id counted twice is lacking in one
    // of them. An id whose text is empty still counts as present.
    for (const auto& [id, count] : counts)
        if (count < tables.size())
            ids.push_back(id);
    return ids;
}

std::vector<int32_t> IdsOf(const LangTables& tables, View view)
{
    return view == View::All ? AllIds(tables) : MissingIds(tables);
}

int32_t ParseId(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    // Clamping at every digit keeps the product far inside 64 bits however long the input is. For
    // "99999999999" the value stays at 2147483647; with a minus sign it stops at 2147483648, which
    // negates to the lowest 32-bit value.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - L'0'));
    return static_cast<int32_t>(negative ? -value : value);
}

int RowOf(const std::vector<int32_t>& shown, int32_t id)
{
    const auto it = std::lower_bound(shown.begin(), shown.end(), id);
    return it != shown.end() && *it == id ? static_cast<int>(it - shown.begin()) : -1;
}

std::vector<std::wstring> TextsOf(const LangTables& tables, int32_t id)
{
    std::vector<std::wstring> texts;
    for (const LangTable& table : tables) {
        const auto it = table.find(id);
        texts.push_back(it == table.end() ? std::wstring() : it->second);
    }
    return texts;
}

void SetTexts(LangTables& tables, int32_t id, const std::vector<std::wstring>& values)
{
    for (size_t i = 0; i < tables.size(); ++i)
        tables[i][id] = i < values.size() ? values[i] : std::wstring();
}

bool DeleteId(LangTables& tables, int32_t id)
{
    bool found = false;
    // The erase stands left of the || so that it runs for each table even after one has held the
    // id.
    for (LangTable& table : tables)
        found = table.erase(id) > 0 || found;
    return found;
}

size_t DeleteRange(LangTables& tables, int32_t first, int32_t last)
{
    // With the bounds reversed, from could lie behind to, and erasing such a range is undefined.
    if (first > last)
        return 0;
    size_t removed = 0;
    for (LangTable& table : tables) {
        const auto from = table.lower_bound(first);
        const auto to = table.upper_bound(last);
        // Counts entries, not ids: one id held by three tables adds 3.
        removed += static_cast<size_t>(std::distance(from, to));
        table.erase(from, to);
    }
    return removed;
}

std::optional<std::pair<int32_t, int32_t>> RunningTextRange(int32_t a, int32_t b)
{
    if (b == 0)
        return std::nullopt;
    return std::make_pair(std::min(a, b), std::max(a, b));
}

std::wstring LangListEntry(int index, const std::wstring& fileName)
{
    return std::to_wstring(index + 1) + L"." + fileName;
}

std::optional<int> MoveTarget(int selection, int count, bool up)
{
    if (selection < 0 || selection >= count || count < 2)
        return std::nullopt;
    if (up)
        return selection == 0 ? count - 1 : selection - 1;
    return selection == count - 1 ? 0 : selection + 1;
}

int SelectionAfterDelete(int deleted, int countBefore)
{
    // Deleting the sole entry gives -1, no selection.
    return deleted == countBefore - 1 ? deleted - 1 : deleted;
}

int EditorPaging::RowsOn(int page) const
{
    if (page < 0 || page >= pages)
        return 0;
    return std::min(kRowsPerPage, rows - FirstRow(page));
}

std::wstring EditorPaging::Indicator(int page) const
{
    return std::to_wstring(page + 1) + L"/" + std::to_wstring(pages);
}

EditorPaging PagingFor(size_t labels, size_t values)
{
    EditorPaging paging;
    const size_t rows = std::min(labels, values);
    paging.rows = static_cast<int>(std::min<size_t>(rows, size_t(std::numeric_limits<int>::max())));
    // 14 rows give 13 / 14 + 1 = 1 page, and 15 rows give 2.
    paging.pages = paging.rows > 0 ? (paging.rows - 1) / kRowsPerPage + 1 : 0;
    return paging;
}

} // namespace custom_language
