// The language page's decisions without a display: the views, the id field,
// editing and deleting across the tables, the running-text range, the
// language moves and the editor's paging.
#include "tarvenor/shell/settings/custom/custom_language_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace custom_language_rules_test {

using namespace custom_language;

TEST(CustomLanguageViews, AllAndMissingIds)
{
    // Ids 1 and 2 are in all three tables, 9 is only in the first and 5 only in the third. The
    // third table holds id 1 with an empty text.
    const LangTables three{{{1, L"a"}, {2, L"b"}, {9, L"c"}}, {{1, L"x"}, {2, L"y"}}, {{1, L""}, {2, L"z"}, {5, L"q"}}};
    EXPECT_EQ(AllIds(three), (std::vector<int32_t>{1, 2, 5, 9}));
    // 9 and 5 are each lacking somewhere; an empty text still counts as held.
    EXPECT_EQ(MissingIds(three), (std::vector<int32_t>{5, 9}));
    EXPECT_EQ(IdsOf(three, View::Missing), MissingIds(three));
    // With a single table there is no other table to lack an id, so nothing can be missing.
    const LangTables one{{{3, L"a"}, {4, L"b"}}};
    EXPECT_TRUE(MissingIds(one).empty());
    EXPECT_TRUE(AllIds({}).empty());
    // Rows count from 0, and an id that is not in the list gives -1.
    EXPECT_EQ(RowOf({1, 2, 5, 9}, 5), 2);
    EXPECT_EQ(RowOf({1, 2, 5, 9}, 3), -1);
}

TEST(CustomLanguageIds, IdFieldText)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 17x" gives 17. Text without a number gives 0, and numbers too large for 32 bits stop at the
    // nearest limit.
    const struct {
        const wchar_t* text;
        int32_t id;
    } cases[] = {
        {L"", 0},          {L"abc", 0},          {L"42", 42},
        {L" 17x", 17},     {L"-5", -5},          {L"2147483647", INT32_MAX},
        {L"99999999999", INT32_MAX}, {L"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseId(c.text), c.id) << std::wstring(c.text).size();
}

TEST(CustomLanguageEdits, SetDeleteAndRanges)
{
    LangTables tables{{{1, L"a"}, {3, L"c"}}, {{1, L"x"}}};
    // One text comes back per table, in table order, with an empty one where the table lacks the
    // id.
    EXPECT_EQ(TextsOf(tables, 3), (std::vector<std::wstring>{L"c", L""}));
    // Id 3 was only in the first table. Setting it also adds it to the second.
    SetTexts(tables, 3, {L"C", L"Z"});
    SetTexts(tables, 7, {L"only first"}); // a missing value is empty
    EXPECT_EQ(tables[0], (LangTable{{1, L"a"}, {3, L"C"}, {7, L"only first"}}));
    EXPECT_EQ(tables[1], (LangTable{{1, L"x"}, {3, L"Z"}, {7, L""}}));

    EXPECT_TRUE(DeleteId(tables, 7));
    // The first call removed the id from both tables, so the second finds nothing to delete.
    EXPECT_FALSE(DeleteId(tables, 7));
    EXPECT_EQ(DeleteRange(tables, 3, 1), 0u); // reversed: nothing
    EXPECT_EQ(AllIds(tables), (std::vector<int32_t>{1, 3}));
    // The count is of entries, not ids: id 3 is removed from two tables, which makes 2, and id 2
    // exists in neither.
    EXPECT_EQ(DeleteRange(tables, 2, 3), 2u); // both ends included
    EXPECT_EQ(AllIds(tables), (std::vector<int32_t>{1}));
    EXPECT_EQ(DeleteRange(tables, INT32_MIN, INT32_MAX), 2u);
}

TEST(CustomLanguageRunningTexts, RangeIsOrderedAndEndsBeforeTheLarger)
{
    // Zero as the second number means no range, while zero as the first number is accepted, as the
    // last check shows.
    EXPECT_FALSE(RunningTextRange(10, 0).has_value());
    EXPECT_EQ(RunningTextRange(10, 4), std::make_pair(4, 10));
    EXPECT_EQ(RunningTextRange(4, 10), std::make_pair(4, 10));
    EXPECT_EQ(RunningTextRange(0, 3), std::make_pair(0, 3));
}

TEST(CustomLanguageList, EntriesMovesAndDeletion)
{
    EXPECT_EQ(LangListEntry(0, L"chinese"), L"1.chinese");
    // Moves wrap round: up from the first of three goes to index 2. There is no target without a
    // selection, with a single language, or with a selection past the end.
    const struct {
        int selection, count;
        bool up;
        std::optional<int> target;
    } moves[] = {
        {0, 3, true, 2},  {2, 3, false, 0}, {1, 3, true, 0}, {1, 3, false, 2},
        {-1, 3, true, std::nullopt}, {0, 1, true, std::nullopt}, {3, 3, false, std::nullopt},
    };
    for (const auto& m : moves)
        EXPECT_EQ(MoveTarget(m.selection, m.count, m.up), m.target) << m.selection << " of " << m.count;
    // The second number is the count before the deletion. Deleting the last of three selects the
    // new last one, and deleting the only one leaves no selection.
    EXPECT_EQ(SelectionAfterDelete(2, 3), 1);
    EXPECT_EQ(SelectionAfterDelete(0, 3), 0);
    EXPECT_EQ(SelectionAfterDelete(0, 1), -1);
}

TEST(CustomLanguageEditor, PagesOfFourteenRowsWrapRound)
{
    // A row needs both a label and a value, so the smaller count decides: 40 labels and 29 values
    // make 29 rows, on pages of 14, 14 and 1.
    const struct {
        size_t labels, values;
        int rows, pages, lastPageRows;
    } cases[] = {
        {0, 5, 0, 0, 0}, {1, 1, 1, 1, 1}, {14, 20, 14, 1, 14}, {15, 15, 15, 2, 1}, {40, 29, 29, 3, 1},
    };
    for (const auto& c : cases) {
        const EditorPaging p = PagingFor(c.labels, c.values);
        EXPECT_EQ(p.rows, c.rows) << c.labels;
        EXPECT_EQ(p.pages, c.pages) << c.labels;
        // Zero rows make zero pages, so there is no last page to ask about.
        if (c.pages > 0) {
            EXPECT_EQ(p.RowsOn(c.pages - 1), c.lastPageRows) << c.labels;
        }
    }
    // Pages count from 0 in the calls but from 1 in the indicator.
    const EditorPaging two = PagingFor(15, 15);
    EXPECT_EQ(two.FirstRow(1), 14);
    EXPECT_EQ(two.Next(1), 0);
    EXPECT_EQ(two.Previous(0), 1);
    EXPECT_EQ(two.Indicator(1), L"2/2");
    // With two pages, next and previous both lead to the other page. Three are needed to tell the
    // directions apart.
    const EditorPaging three = PagingFor(29, 29);
    EXPECT_EQ(three.Next(0), 1);
    EXPECT_EQ(three.Previous(1), 0);
    EXPECT_EQ(three.Previous(0), 2);
}

} // namespace custom_language_rules_test
