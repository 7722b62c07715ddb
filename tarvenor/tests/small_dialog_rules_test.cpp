// What the small popups decide, without a display: the columns the chooser
// offers and the widths OK sets, the range picker's checks and notes, the
// business time's range, and what the progress window does per state.
#include "controls/dialogs/dialog_results.h"
#include "tarvenor/shell/dialogs/dlg_attribute_rules.h"
#include "tarvenor/shell/dialogs/dlg_business_time_rules.h"
#include "tarvenor/shell/dialogs/dlg_download_rules.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle_rules.h"
#include "tarvenor/shell/dialogs/down_file.h"

#include <gtest/gtest.h>

namespace small_dialog_rules_test {

// Feeds plain values to the rule functions behind four small dialogs and compares what they
// return, so no window or session is needed. Each group stands alone and they share no state.
// Where a rule has several outcomes, a table of cases runs through one loop, and the inputs are
// streamed into the failure message to tell which case broke. Many of the inputs sit right at a
// limit, one second or one step to either side.
TEST(ChooserRules, OffersShownAndNamedColumnsAndOkShowsOrHidesOnlyWhatChanged)
{
    // Column 2 has neither width nor heading and is left out, so the four rows stand for columns
    // 0, 1, 3 and 4. Each row keeps its column's own index, which from there on differs from its
    // place in the list.
    const auto rows = attribute_rules::OfferedRows({{120, L"Vehicle"}, {0, L"Driver"}, {0, L""}, {60, L"Time"}, {5, L""}});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].heading, L"Driver");
    EXPECT_EQ(rows[2].column, 3);
    EXPECT_EQ(rows[3].column, 4); // shown without a heading: still offered
    EXPECT_FALSE(rows[1].checked);
    EXPECT_TRUE(rows[3].checked);

    std::vector<attribute_rules::ChooserRow> chosen = rows;
    chosen[0].checked = false; // hide a shown column
    chosen[1].checked = true;  // show a hidden one
    chosen.push_back({L"gone", 9, true}); // a column the target no longer has
    // Only rows whose tick disagrees with the current width give a change: column 0 goes to 0 and
    // column 1 gets 80, as it has no width of its own to return to. Columns 3 and 4 keep 60 and 5,
    // and column 9 is beyond the five widths and is ignored.
    const auto changes = attribute_rules::WidthChanges(chosen, {120, 0, 0, 60, 5});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].column, 0);
    EXPECT_EQ(changes[0].width, 0);
    EXPECT_EQ(changes[1].column, 1);
    EXPECT_EQ(changes[1].width, 80);
    EXPECT_TRUE(attribute_rules::WidthChanges(rows, {120, 0, 0, 60, 5}).empty());

    const auto place = attribute_rules::PlaceList(wxRect(0, 0, 320, 400), 30);
    // The list is 2 in from each side (320 - 4 = 316) and starts at 32; its height of 318 leaves
    // 50 free below it. The first column is 11 narrower than the list.
    EXPECT_EQ(place.list, wxRect(2, 32, 316, 318));
    EXPECT_EQ(place.firstColumnWidth, 305);
    // The width is raised to at least 300 and the height held to at most 600.
    EXPECT_EQ(attribute_rules::ClampSize(wxSize(100, 900)), wxSize(300, 600));
    // -1 is wxWidgets' mark for a size not given, so it passes through and is not raised to 300.
    EXPECT_EQ(attribute_rules::ClampSize(wxSize(-1, 450)), wxSize(-1, 450));
}

TEST(RangeRules, ChecksInOrderAgainstTheGivenRange)
{
    using time_range_rules::CheckChoice;
    const uint32_t start = 8 * 3600, end = 10 * 3600;
    struct Case {
        uint32_t b, e;
        int textId;
        std::wstring suffix;
    };
    // The checks run in the order start too early, end too late, end not after start, and the
    // first that fails decides. The first two add the limit that was broken to the text; the third
    // adds nothing. Both limits are allowed themselves, so 08:00:00 to 10:00:00 passes, and one
    // second is the shortest range accepted.
    const Case cases[] = {
        {7 * 3600 + 3599, 9 * 3600, 80201, L"08:00:00"},
        {7 * 3600, 11 * 3600, 80201, L"08:00:00"}, // the start is checked first
        {9 * 3600, 10 * 3600 + 1, 80202, L"10:00:00"},
        {9 * 3600, 9 * 3600, 80203, L""},
        {9 * 3600 + 1, 9 * 3600, 80203, L""},
        {8 * 3600, 10 * 3600, 0, L""},
        {9 * 3600, 9 * 3600 + 1, 0, L""},
    };
    for (const Case& c : cases) {
        const auto check = CheckChoice(start, end, c.b, c.e);
        EXPECT_EQ(check.textId, c.textId) << c.b << "-" << c.e;
        EXPECT_EQ(check.suffix, c.suffix) << c.b << "-" << c.e;
    }
}

TEST(RangeRules, SecondsShowClampedToTheDayAndOneTimeOfDayClosesAtOnce)
{
    EXPECT_EQ(time_range_rules::FormatTimeOfDay(0), L"00:00:00");
    EXPECT_EQ(time_range_rules::FormatTimeOfDay(3 * 3600 + 4 * 60 + 5), L"03:04:05");
    // 90000 seconds would be 25:00:00; it is held to 86399, the last second of the day.
    EXPECT_EQ(time_range_rules::FormatTimeOfDay(90000), L"23:59:59");
    EXPECT_EQ(time_range_rules::StartNote(8 * 3600), L"(>=08:00:00)");
    EXPECT_EQ(time_range_rules::EndNote(90000), L"(=<23:59:59)");
    EXPECT_TRUE(time_range_rules::ClosesAtOnce(3600, 3600));
    // Both show as 23:59:59 once clamped, so they count as one time although the numbers differ.
    EXPECT_TRUE(time_range_rules::ClosesAtOnce(86399, 90000));
    EXPECT_FALSE(time_range_rules::ClosesAtOnce(3600, 3601));
}

// Fills the fields as given, with no check of the date; the day of the week and the milliseconds
// stay 0.
SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

TEST(BusinessRules, TheDateAndTimeMakeOneTimeAndTheEndMustBeASecondLater)
{
    // The time of day, weekday and milliseconds set here must all be gone from the result: only
    // the date is taken from this value.
    SYSTEMTIME date = At(2024, 2, 29, 13, 14, 15);
    date.wDayOfWeek = 4;
    date.wMilliseconds = 999;
    // From the second value only 07:08:09 is taken, and its 1899 date is dropped.
    const SYSTEMTIME composed = business_time_rules::Compose(date, At(1899, 12, 30, 7, 8, 9));
    EXPECT_EQ(composed.wYear, 2024);
    EXPECT_EQ(composed.wDay, 29);
    EXPECT_EQ(composed.wHour, 7);
    EXPECT_EQ(composed.wSecond, 9);
    EXPECT_EQ(composed.wDayOfWeek, 0);
    EXPECT_EQ(composed.wMilliseconds, 0);

    EXPECT_TRUE(business_time_rules::IsRangeTaken(At(2024, 2, 29, 0, 0, 0), At(2024, 2, 29, 0, 0, 1)));
    // The end has the smaller hour and day but lies in the next month, so the whole date has to be
    // compared.
    EXPECT_TRUE(business_time_rules::IsRangeTaken(At(2024, 2, 29, 23, 0, 0), At(2024, 3, 1, 0, 0, 0)));
    EXPECT_FALSE(business_time_rules::IsRangeTaken(At(2024, 2, 29, 0, 0, 0), At(2024, 2, 29, 0, 0, 0)));
    EXPECT_FALSE(business_time_rules::IsRangeTaken(At(2024, 3, 1, 0, 0, 0), At(2024, 2, 29, 23, 0, 0)));
    // An all-zero start is no valid date and is refused, although its fields are lower than the
    // end's.
    EXPECT_FALSE(business_time_rules::IsRangeTaken(At(0, 0, 0, 0, 0, 0), At(2024, 2, 29, 1, 0, 0)));
}

TEST(DownloadRules, WhatEachStateAsksForWithAndWithoutATaskOrADownload)
{
    using download_rules::ActionsForState;
    struct Case {
        int code;
        bool task, download;
        bool failure, stopTask;
        int ended;
        bool stopDownload;
        int endWith;
    };
    // The task and the download are handled apart. With a task, it is stopped and ended with 3
    // when completed or 1 when failed. With a download, that is stopped and the window closes with
    // IDOK or IDCANCEL. A failure is shown in either case, and when both are present both sets
    // apply. The other codes tried, 2 and 0, ask for nothing.
    const Case cases[] = {
        {download_state::kCompleted, false, true, false, false, 0, true, IDOK},
        {download_state::kFailed, false, true, true, false, 0, true, IDCANCEL},
        {download_state::kCompleted, true, false, false, true, 3, false, 0}, // stays open
        {download_state::kFailed, true, false, true, true, 1, false, 0},
        {download_state::kFailed, true, true, true, true, 1, true, IDCANCEL},
        {2, true, true, false, false, 0, false, 0},
        {0, false, true, false, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        const auto a = ActionsForState(c.code, c.task, c.download);
        EXPECT_EQ(a.showFailure, c.failure) << c.code << c.task << c.download;
        EXPECT_EQ(a.stopTask, c.stopTask) << c.code << c.task << c.download;
        EXPECT_EQ(a.endedCode, c.ended) << c.code << c.task << c.download;
        EXPECT_EQ(a.stopDownload, c.stopDownload) << c.code << c.task << c.download;
        EXPECT_EQ(a.endWith, c.endWith) << c.code << c.task << c.download;
    }
    // The space before the line breaks belongs to the expected text.
    EXPECT_EQ(download_rules::TaskFailureText(L"Bus 7", L"CH2", L"Download failed", L"timeout"),
              L"(Bus 7,CH2) Download failed \r\n\r\ntimeout");
}

} // namespace small_dialog_rules_test
