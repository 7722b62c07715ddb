// The real-time bottom bar's texts, rates, placement and hits.
#include "tarvenor/app/work_area/real_bottom_rules.h"

#include <gtest/gtest.h>

namespace real_bottom_rules_test {

using namespace real_bottom_rules;

// Checks free functions that turn plain values into the bar's texts, rates, text position and
// clicked page, with no window created. ShortLabels gives the captions distinct short words, so an
// expected line shows which label and which counter went where. Each test passes in its own
// counters and server kind, and no state is carried between tests.
Labels ShortLabels()
{
    Labels labels;
    labels.diskAlarm = L"Disk";
    labels.online = L"On";
    labels.lost = L"Lost";
    labels.fifth = L"Five";
    labels.sixth = L"Six";
    labels.outOfService = L"Out";
    labels.total = L"All";
    labels.onlineRate = L"OnRate";
    labels.lostRate = L"LostRate";
    return labels;
}

TEST(RealBottomRules, RunningTimeAddsDaysAfterOneDay)
{
    EXPECT_EQ(RunningTime(L"Run", 0), L"Run: 00:00:00");
    EXPECT_EQ(RunningTime(L"Run", 3725), L"Run: 01:02:05");
    // Exactly 86400 seconds still reads 24:00:00. The day part starts one second later, where
    // 86401 splits into 1 day and 00:00:01.
    EXPECT_EQ(RunningTime(L"Run", 86400), L"Run: 24:00:00");
    EXPECT_EQ(RunningTime(L"Run", 86401), L"Run: 1 00:00:01");
    EXPECT_EQ(RunningTime(L"Run", 25 * 3600), L"Run: 1 01:00:00");
    EXPECT_EQ(RunningTime(L"Run", 3 * 86400 + 59), L"Run: 3 00:00:59");
}

TEST(RealBottomRules, FleetLineByServerGenerationAndRates)
{
    Counters counters;
    counters.all = 8;
    counters.online = 5;
    counters.lost = 2;
    counters.diskAlarm = 3;
    counters.fifth = 4;
    counters.sixth = 6;
    EXPECT_EQ(DiskAlarmText(ShortLabels(), counters), L"    Disk:3");

    Server generation7;
    generation7.generation7 = true;
    EXPECT_EQ(FleetText(ShortLabels(), counters, generation7, false),
              L"    On:5 / Lost:2 / Five:4 / Six:6 / All:8    OnRate:62.50% / LostRate:25.00%");
    Server generation6;
    generation6.generation6 = true;
    generation6.outOfServiceCount = 1;
    // With the last argument true On still shows 5, but the rate is 75.00%, 6 of 8, so the online
    // and lost rates add up to 100%.
    EXPECT_EQ(FleetText(ShortLabels(), counters, generation6, true),
              L"    On:5 / Lost:2 / Out:1 / All:8    OnRate:75.00% / LostRate:25.00%");
    EXPECT_EQ(FleetText(ShortLabels(), counters, Server{}, false),
              L"    On:5 / Lost:2 / All:8    OnRate:62.50% / LostRate:25.00%");

    const Counters none;
    // With no vehicles both rates are 0 and nothing is divided by zero.
    EXPECT_EQ(OnlineRate(none, true), 0.0);
    EXPECT_EQ(LostRate(none), 0.0);
    EXPECT_NE(FleetText(ShortLabels(), none, Server{}, true).find(L"OnRate:0.00% / LostRate:0.00%"), std::wstring::npos);
}

TEST(RealBottomRules, TextsCentredWhenTheyFitAndClicksOnlyOnTheTwoTexts)
{
    EXPECT_EQ(TextStart(300, 800, 799), 250);
    // A text wider than 800 is not centred: it ends 15 short of 799, so this one starts at -116.
    EXPECT_EQ(TextStart(900, 800, 799), 799 - 900 - 15);

    const wxRect disk(100, 3, 60, 16);
    const wxRect fleet(165, 3, 300, 16);
    EXPECT_EQ(ClickedPage(wxPoint(120, 10), disk, fleet), std::optional<int>(5));
    EXPECT_EQ(ClickedPage(wxPoint(300, 10), disk, fleet), std::optional<int>(0));
    EXPECT_EQ(ClickedPage(wxPoint(162, 10), disk, fleet), std::nullopt);
    EXPECT_EQ(ClickedPage(wxPoint(50, 10), disk, fleet), std::nullopt);
    EXPECT_EQ(ClickedPage(wxPoint(0, 0), wxRect(), wxRect()), std::nullopt) << "blank bar";
}

TEST(RealBottomRules, DateLineOfEdition12)
{
    const std::array<std::wstring, 7> names = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    // The fourth field, 2, picks Tue from names counted from 0 at Sunday; the weekday is not
    // worked out from the date.
    EXPECT_EQ(DateLine(DateTime{2026, 12, 5, 2, 9, 4, 7}, names), L"2026-12-05  Tue  09:04:07");
}

} // namespace real_bottom_rules_test
