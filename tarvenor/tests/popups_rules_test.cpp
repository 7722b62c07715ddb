// The marker point editor's and the popup container's decisions without a
// display: the point lists and rows, the cell rules, what OK gives back,
// and where the container puts a page.
#include "controls/lists/cell_edit.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/devices/popups/update_marker_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace popups_rules_test {

using Pieces = std::vector<std::wstring>;

// Each comma closes a piece, empty or not, and what follows the last comma is a piece only when
// there is text in it. So "," gives one empty piece, ",,5" gives two empty ones and then "5", and
// an empty text gives none. Dropping the inner empty pieces would shift later points against the
// other list, since rows pair the two lists by position.
TEST(UpdateMarkerRulesTest, SplitTakesEmptyPiecesButNoTrailingOne)
{
    const struct {
        std::wstring text;
        Pieces pieces;
    } cases[] = {
        {L"", {}},
        {L"113.1", {L"113.1"}},
        {L"113.1,114.2,", {L"113.1", L"114.2"}},
        {L"113.1,,114.2", {L"113.1", L"", L"114.2"}},
        {L",", {L""}},
        {L",,5", {L"", L"", L"5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update_marker::SplitPoints(c.text), c.pieces) << std::string(c.text.begin(), c.text.end());
}

TEST(UpdateMarkerRulesTest, RowsPairPointsAndACircleShowsItsCentreWithTheValue)
{
    // The point label is a prefix that the row number is appended to, so its trailing space
    // matters; the centre label is used as it stands.
    const update_marker::Labels labels{L"Point ", L"Centre"};
    // A trailing comma adds no point; the rows are numbered from 1.
    auto rows = update_marker::BuildRows(L"113.1,114.2,", L"22.5,23.6", 3, 77, labels);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, L"Point 1");
    EXPECT_EQ(rows[1].label, L"Point 2");
    EXPECT_EQ(rows[1].longitude, L"114.2");
    EXPECT_EQ(rows[1].latitude, L"23.6");
    // Kind 3 leaves the value cell blank and locked, although 77 was passed in.
    EXPECT_EQ(rows[0].value, L"");
    EXPECT_FALSE(rows[0].valueEditable);

    // Surplus entries of the longer list are not shown.
    rows = update_marker::BuildRows(L"1,2,3", L"4,5", 2, 0, labels);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].longitude, L"2");

    // Two points are given, yet a circle yields a single row: the first pair, labelled without a
    // number, with the value open for editing.
    rows = update_marker::BuildRows(L"113.1,114.2", L"22.5,23.6", update_marker::kKindCircle, 1500, labels);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, L"Centre");
    EXPECT_EQ(rows[0].value, L"1500");
    EXPECT_TRUE(rows[0].valueEditable);

    // The shorter list sets the row count, so a latitude without any longitude makes no row.
    EXPECT_TRUE(update_marker::BuildRows(L"", L"22.5", 3, 0, labels).empty());
    EXPECT_EQ(update_marker::ValueHeaderTextId(update_marker::kKindCircle), 82308);
    EXPECT_EQ(update_marker::ValueHeaderTextId(3), 0);
    // The column width is a whole number: three more units of total width, 415 against 412, still
    // give 100.
    EXPECT_EQ(update_marker::ColumnWidth(412), 100);
    EXPECT_EQ(update_marker::ColumnWidth(415), 100);
}

// Both ends of a range are accepted, and so is an empty cell, which matches CollectRows keeping an
// empty longitude in its place. Text that is no decimal number, such as "1.2.3" or "--1", is
// refused whatever its digits.
TEST(UpdateMarkerRulesTest, CoordinateRulesRefuseValuesOutsideTheirRange)
{
    const CellEditRule longitude = update_marker::LongitudeRule(L"Bad input");
    const CellEditRule latitude = update_marker::LatitudeRule(L"Bad input");
    EXPECT_EQ(longitude.type, CellEditRule::kDecimal);
    EXPECT_TRUE(longitude.edit && longitude.check);
    const struct {
        // Held by reference, so the two rules above must outlive this table.
        const CellEditRule& rule;
        const wchar_t* text;
        bool accepted;
    } cases[] = {
        {longitude, L"180", true},     {longitude, L"-180", true}, {longitude, L"180.5", false},
        {longitude, L"-180.01", false}, {longitude, L"", true},     {longitude, L"1.2.3", false},
        {longitude, L"--1", false},     {longitude, L"12a", false}, {latitude, L"90", true},
        {latitude, L"-90", true},       {latitude, L"-90.01", false}, {latitude, L"91", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CXEdit::CheckText(c.rule, c.text), c.accepted) << wxString(c.text);
    // The message text takes in the refused input and the allowed range, while the title below
    // stays the same whatever was typed.
    EXPECT_EQ(CXEdit::ExpandTemplate(longitude.text, longitude, L"180.5"), L"180.5 (-180~180)");
    EXPECT_EQ(CXEdit::ExpandTemplate(latitude.text, latitude, L"-90.01"), L"-90.01 (-90~90)");
    EXPECT_EQ(CXEdit::ExpandTemplate(latitude.title, latitude, L"x"), L"Bad input");
}

TEST(UpdateMarkerRulesTest, OkJoinsTheCellsAndTakesTheLastRowsValue)
{
    using Cells = std::vector<update_marker::RowCells>;
    // Two rows, no trailing comma.
    auto result = update_marker::CollectRows(Cells{{L"113.1", L"22.5", L""}, {L"114.2", L"23.6", L""}}, 42);
    EXPECT_EQ(result.longitudes, L"113.1,114.2");
    EXPECT_EQ(result.latitudes, L"22.5,23.6");
    EXPECT_EQ(result.value, 0); // any kind but a circle gives 0 back

    // An empty longitude stays in its place.
    result = update_marker::CollectRows(Cells{{L"1", L"4", L""}, {L"", L"5", L""}, {L"3", L"6", L""}}, 0);
    EXPECT_EQ(result.longitudes, L"1,,3");

    // The cell's text replaces the 1500 passed in; that number comes back only when there are no
    // rows, as the last case shows.
    result = update_marker::CollectRows(Cells{{L"113.1", L"22.5", L"2500"}}, 1500);
    EXPECT_EQ(result.value, 2500);

    // No rows: empty texts, the value as it was.
    result = update_marker::CollectRows(Cells{}, 1500);
    EXPECT_EQ(result.longitudes, L"");
    EXPECT_EQ(result.latitudes, L"");
    EXPECT_EQ(result.value, 1500);
}

// Reading skips leading blanks, takes one optional sign and stops at the first character that is
// no digit, so "  -12x" gives -12 and "300m" gives 300. With no digits the result is 0, and a
// number too large for 32 bits stops at the nearest limit instead of wrapping.
TEST(UpdateMarkerRulesTest, ValueReadsLeadingDigitsWithinThirtyTwoBits)
{
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {
        {L"", 0},          {L"abc", 0},        {L"  -12x", -12},       {L"+7", 7},
        {L"300m", 300},    {L"9999999999", INT32_MAX}, {L"-2147483648", INT32_MIN}, {L"-9999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update_marker::ReadValue(c.text), c.value) << wxString(c.text);
}

TEST(PopupContainRulesTest, CreatesTwoPagesAndFramesThePageAtAFixedSize)
{
    EXPECT_TRUE(popup_contain::CreatesPage(254));
    EXPECT_TRUE(popup_contain::CreatesPage(477));
    for (int other : {-1, 0, 253, 455, 4002})
        EXPECT_FALSE(popup_contain::CreatesPage(other)) << other;

    // The container adds 10 to the page's width, 560 to 570, and 10 plus the third argument to its
    // height: 420 + 30 + 10 = 460. The page starts at 5 and at 31, one past that 30, and its last
    // number is 419, one less than the height asked for.
    const popup_contain::Layout layout = popup_contain::LayOut(560, 420, 30);
    EXPECT_EQ(layout.containerWidth, 570);
    EXPECT_EQ(layout.containerHeight, 460);
    EXPECT_EQ(layout.page, (popup_contain::Rect{5, 31, 560, 419}));
}

} // namespace popups_rules_test
