// The monitoring and image page's request, answer, set list and checks,
// without windows.
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace termsetup;

namespace {

// Pins down the monitoring page's rules byte by byte, with no terminal involved. This helper runs
// BuildMonitorSetList through a writer and returns the encoded list: a count byte, then a
// four-byte id, a length byte and the value for each item. It can also hand out the control id
// that the builder reports when the writer refuses a text. The tests use it beside
// ValidateMonitor, because the check before sending and the writer must agree on what fits.
std::vector<uint8_t> MonitorSetBytes(const MonitorValues& values, int* refused = nullptr)
{
    // The builder takes the control id by reference, so a local always receives it, even when the
    // caller passes no pointer.
    int refusedCtrl = 0;
    auto bytes = termsetup_test::SetListBytes([&](TermParamWriter& writer) {
        BuildMonitorSetList(values, writer, refusedCtrl);
    });
    if (refused)
        *refused = refusedCtrl;
    return bytes;
}

} // namespace

TEST(PageMonitorRules, ReadRequestAsksTenIdsButNotTheRelatedNumbers)
{
    uint8_t data[64] = {};
    // The request takes 1 + 10 * 4 = 41 bytes, well within the 64-byte buffer.
    ASSERT_EQ(BuildReadRequest(MonitorQueryIds(), data, sizeof(data)), 41u);
    const std::vector<uint8_t> head = {10, 0, 0, 0, 0x45, 0, 0, 0, 0x46};
    EXPECT_EQ(std::vector<uint8_t>(data, data + 9), head);
    // The tenth id starts at 1 + 9 * 4 = 37, which puts its low byte at 40, the last byte of the
    // request.
    EXPECT_EQ(data[40], 0x74);
}

TEST(PageMonitorRules, AnswerItemsFillTextsStrategyAndQuality)
{
    MonitorValues values;
    const uint8_t limit[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t number[] = {'1', '3', '8', '0', '0', '1', '3', '8', '0', '0', '0'};
    const uint8_t shortNumber[] = {'1', '2'}; // a 2-byte text stays text
    const uint8_t two[] = {0, 0, 0, 2};
    const uint8_t eleven[] = {0, 0, 0, 11};
    const uint8_t five[] = {5};
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0046, limit, 4));
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0048, number, sizeof(number)));
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0049, shortNumber, 2));
    // Numbers are accepted in one byte as well as in four, so the width the terminal picks does
    // not matter.
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0071, five, 1));
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0045, two, 4));
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0070, five, 1));
    // False tells the caller that the id does not belong to this page.
    EXPECT_FALSE(ApplyMonitorItem(values, 0x0090, five, 1));
    EXPECT_EQ(values.texts[kMonCallLimit], L"4294967295");
    EXPECT_EQ(values.texts[kMonMonitorNumber], L"13800138000");
    EXPECT_EQ(values.texts[kMonPrivilegedSms], L"12");
    EXPECT_EQ(values.texts[kMonBrightness], L"5");
    EXPECT_EQ(values.strategy, 2u);
    // A strategy that neither radio stands for leaves the buttons as they are, while the number
    // itself stays in values for the next write.
    EXPECT_EQ(RadiosForStrategy(values.strategy), StrategyRadios::kUnchanged);
    EXPECT_EQ(values.qualityIndex, 4);
    // An unlisted quality replaces the earlier index 4 with -1 instead of leaving a stale choice
    // behind.
    EXPECT_TRUE(ApplyMonitorItem(values, 0x0070, eleven, 4));
    EXPECT_EQ(values.qualityIndex, -1);
}

TEST(PageMonitorRules, EmptyPageSendsOnlyTheStrategy)
{
    MonitorValues values;
    // The strategy goes out even from an untouched page: count 1, id 0x45, length 4, value 0.
    // Empty texts and an unset quality add no item, so they cannot overwrite the terminal's
    // settings.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 0x45, 4, 0, 0, 0, 0};
    EXPECT_EQ(MonitorSetBytes(values), expected);
}

TEST(PageMonitorRules, SetListOrderAndEncoding)
{
    MonitorValues values;
    values.strategy = 1;
    // Index 2 is encoded as quality 3.
    values.qualityIndex = 2;
    values.texts[kMonCallLimit] = L"4294967295";
    values.texts[kMonPlatformSms] = L"10086";
    values.texts[kMonBrightness] = L"128";
    const std::vector<uint8_t> expected = {
        4,                                           // count
        0, 0, 0, 0x45, 4, 0, 0, 0, 1,                // strategy
        0, 0, 0, 0x46, 4, 0xFF, 0xFF, 0xFF, 0xFF,    // per-call limit
        0, 0, 0, 0x70, 4, 0, 0, 0, 3,                // quality entry 3
        0, 0, 0, 0x71, 4, 0, 0, 0, 128,              // brightness
    };
    // The SMS number follows the numeric items despite its lower id 0x43, so the list is not
    // sorted by id. Appending it by hand also means raising the count in byte 0 from 4 to 5.
    std::vector<uint8_t> withSms = expected;
    withSms[0] = 5;
    const uint8_t sms[] = {0, 0, 0, 0x43, 5, '1', '0', '0', '8', '6'};
    withSms.insert(withSms.end(), sms, sms + sizeof(sms));
    EXPECT_EQ(MonitorSetBytes(values), withSms);
}

TEST(PageMonitorRules, OverLongNumberIsRefusedByTheWriter)
{
    MonitorValues values;
    values.texts[kMonMonitorNumber] = L"1234567890123"; // 13 characters, the parameter takes 12
    int refused = 0;
    // The returned bytes are not needed here, just the control that the writer's refusal names.
    MonitorSetBytes(values, &refused);
    EXPECT_EQ(refused, 1091);
    // The check must point at the same control as the writer, so that the user is led to the right
    // field whichever of the two catches the text.
    const auto fault = ValidateMonitor(values);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->ctrlId, 1091);
    EXPECT_EQ(fault->labelId, 12064);
    EXPECT_EQ(fault->reasonId, kMonitorReasonTooLong);
}

TEST(PageMonitorRules, TextLengthsCountTheBytesTheParameterCarries)
{
    // Each of these characters takes two bytes in the legacy code page:
    // 2 + 2 * 5 = 12 bytes fit the monitor number, 2 + 2 * 6 = 14 do not,
    // though both are within its 12 characters.
    struct Case {
        const wchar_t* text;
        bool fits;
    };
    for (const Case c : {Case{L"13\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d", true},
                         Case{L"13\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d", false}}) {
        MonitorValues values;
        values.texts[kMonMonitorNumber] = c.text;
        // Both the check and the writer see the same text: 12 bytes must pass both, and 14 bytes
        // must already be stopped by the check, with the reason for excess length.
        const auto fault = ValidateMonitor(values);
        int refused = 0;
        MonitorSetBytes(values, &refused);
        EXPECT_EQ(!fault, c.fits);
        if (fault)
            EXPECT_EQ(fault->reasonId, kMonitorReasonTooLong);
        else
            EXPECT_EQ(refused, 0) << "what the check passes is written whole";
    }
}

TEST(PageMonitorRules, ValidationRulesInOrder)
{
    struct Case {
        MonitorField field;
        const wchar_t* text;
        int faultId; // 0 = passes
    };
    // The numeric limits differ by field: contrast and saturation end at 127, brightness and
    // chroma at 255, the two call limits at 4294967295. A leading zero, as in 007, is refused,
    // whereas a single 0 passes.
    const Case cases[] = {
        {kMonCallLimit, L"4294967295", 0}, {kMonCallLimit, L"4294967296", 12062}, {kMonCallLimit, L"007", 12062},
        {kMonCallLimit, L"0", 0},          {kMonMonthLimit, L"1a", 12063},        {kMonBrightness, L"256", 12068},
        {kMonContrast, L"128", 12069},     {kMonContrast, L"127", 0},             {kMonSaturation, L"200", 12070},
        {kMonChroma, L"255", 0},           {kMonChroma, L"300", 12071},           {kMonPlatformPhone, L"12a", 12108},
        {kMonPrivilegedSms, L"95ab", 12111}, {kMonFactoryResetNumber, L"+1", 12110},
        {kMonSmsAlarmNumber, L"1 2", 12112}, {kMonResetNumber, L"#", 12109},
        // No rule but the length: a pasted number with letters goes out as typed.
        {kMonMonitorNumber, L"95ab", 0},   {kMonPlatformSms, L"sms", 0},
    };
    for (const Case& c : cases) {
        // Fresh values for each case keep one field's fault from hiding the next, since a single
        // fault is reported.
        MonitorValues values;
        values.texts[c.field] = c.text;
        const auto fault = ValidateMonitor(values);
        if (c.faultId == 0) {
            EXPECT_FALSE(fault) << c.field;
            continue;
        }
        ASSERT_TRUE(fault) << c.field;
        EXPECT_EQ(fault->labelId, c.faultId);
        EXPECT_EQ(fault->reasonId, 15000);
        // The expected control comes from the field table, so the case list need not repeat it.
        EXPECT_EQ(fault->ctrlId, MonitorFieldAt(c.field).ctrlId);
    }
    MonitorValues two;
    two.texts[kMonResetNumber] = L"x";
    two.texts[kMonChroma] = L"999";
    // Chroma is reported although the reset number was set first: the order of the checks decides,
    // not the order of entry.
    EXPECT_EQ(ValidateMonitor(two)->labelId, 12071);
}

TEST(PageMonitorRules, BalloonRanges)
{
    // Balloons go by control id and apply the same bounds as the check: for 1084 the value
    // 4294967296 is one too many, and for 1102 and 1104 128 is.
    EXPECT_TRUE(MonitorBalloonNeeded(1084, L"4294967296"));
    EXPECT_FALSE(MonitorBalloonNeeded(1084, L"4294967295"));
    EXPECT_TRUE(MonitorBalloonNeeded(1088, L"-1"));
    EXPECT_TRUE(MonitorBalloonNeeded(1097, L"256"));
    EXPECT_FALSE(MonitorBalloonNeeded(1103, L"255"));
    EXPECT_TRUE(MonitorBalloonNeeded(1104, L"128"));
    EXPECT_TRUE(MonitorBalloonNeeded(1102, L"128"));
    // An empty field is allowed and raises no balloon.
    EXPECT_FALSE(MonitorBalloonNeeded(1102, L""));
    EXPECT_STREQ(MonitorBalloonRangeText(1084), L"0~4294967295");
    EXPECT_STREQ(MonitorBalloonRangeText(1104), L"0~127");
    // 1091 is the monitor number, a text without a numeric range, so callers must be ready for a
    // null pointer.
    EXPECT_EQ(MonitorBalloonRangeText(1091), nullptr);
}
