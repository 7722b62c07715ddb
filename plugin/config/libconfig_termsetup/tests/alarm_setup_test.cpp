// The alarm parameter page's exchange and validation, through the test terminal.
#include "plugin/config/libconfig_termsetup/exchange/page_exchange.h"
#include "plugin/config/libconfig_termsetup/pages/alarm_setup_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

namespace alarm_setup_tests {

using namespace termsetup;
using namespace termsetup_test;

namespace {

// Passes the answer's items to the page's rules one by one. A field whose parameter is not in the
// answer keeps what it held before the call, which the tests below rely on.
int ReadAlarmSetup(AlarmSetupFields& fields)
{
    return ReadParams(AlarmSetupReadIds(), [&](const TermParamItem& item) { ApplyAlarmSetupItem(fields, item); });
}

int WriteAlarmSetup(const AlarmSetupFields& fields)
{
    return WriteParams([&](TermParamWriter& writer) { BuildAlarmSetupList(fields, writer); });
}

} // namespace

TEST(AlarmSetupTest, ReadsSwitchesFenceAndHiddenParameters)
{
    TestTerminal terminal;
    // Declared after the terminal, so it is destroyed before the object it was built from.
    ConnectInProcess connect(terminal);
    AlarmSetupFields fields;
    ASSERT_EQ(ReadAlarmSetup(fields), 1);
    EXPECT_EQ(terminal.ReadRequests().at(0),
              (std::vector<uint32_t>{0x50, 0x51, 0x52, 0x53, 0x54, 0x31, 0x5D, 0x5E}));
    // One count byte and eight ids of four bytes: 1 + 8 * 4 = 33.
    EXPECT_EQ(terminal.Exchanges()[0].request.size(), 33u);
    EXPECT_EQ(fields.mask, L"256");
    EXPECT_EQ(fields.smsSwitch, L"1");
    EXPECT_EQ(fields.photoSwitch, L"3");
    EXPECT_EQ(fields.photoStore, L"0");
    EXPECT_EQ(fields.keyFlags, L"1");
    EXPECT_EQ(fields.fenceRadius, L"500");
    // 0x005D = 0A 19: bits 0-7 the time, bits 8-15 the acceleration.
    EXPECT_EQ(fields.collisionTime, L"25");
    // The single word 0x0A19 fills both collision fields: the low byte 0x19 is 25 and the high
    // byte 0x0A is 10.
    EXPECT_EQ(fields.collisionAccel, L"10");
    EXPECT_EQ(fields.rolloverAngle, L"30");

    // An answer of count 0 changes nothing and still succeeds.
    terminal.SetRawAnswer(Bytes{0});
    // A value the terminal did not send, so a field that was overwritten or cleared would show.
    fields.mask = L"77";
    EXPECT_EQ(ReadAlarmSetup(fields), 1);
    EXPECT_EQ(fields.mask, L"77");
}

TEST(AlarmSetupTest, OddAnswersNeverReachPastTheAnswer)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    AlarmSetupFields fields;
    // Unknown id skipped, then an item whose length runs past the end.
    Bytes answer = ParamList({{0x90, Bytes{1, 2, 3}}, {0x50, U32(10)}, {0x51, U32(11)}});
    // The last item ends in its length byte and four value bytes, so the fifth byte from the end
    // is that length. It now claims 60 bytes where four remain.
    answer[answer.size() - 5] = 60;
    terminal.SetRawAnswer(answer);
    ASSERT_EQ(ReadAlarmSetup(fields), 1);
    // The item before the broken one is still taken, while the broken one leaves its field empty
    // and the read still counts as a success.
    EXPECT_EQ(fields.mask, L"10");
    EXPECT_EQ(fields.smsSwitch, L"");
    // A length word beyond the block, cut to 1024 by the host.
    Bytes big = ParamList({{0x52, U32(5)}});
    big.resize(1024, 0);
    // The count claims 100 items, but a single real one is there and zero bytes fill the rest of
    // the block. That padding must not disturb the value already read.
    big[0] = 100;
    terminal.SetRawAnswer(big, 5000);
    ASSERT_EQ(ReadAlarmSetup(fields), 1);
    EXPECT_EQ(fields.photoSwitch, L"5");
}

TEST(AlarmSetupTest, WritesSwitchesAndRadiusOnly)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal);
    AlarmSetupFields radiusOnly;
    // The collision and rollover fields are filled as well, to show that the write leaves them out
    // although the page reads them.
    radiusOnly.fenceRadius = L"500";
    radiusOnly.collisionTime = L"25";
    radiusOnly.collisionAccel = L"10";
    radiusOnly.rolloverAngle = L"30";
    ASSERT_EQ(WriteAlarmSetup(radiusOnly), 1);
    // One item: the count 1, the id 0x31 in four bytes with the highest first, the length 2, and
    // 500 as 0x01F4.
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x31, 2, 0x01, 0xF4}));

    AlarmSetupFields all;
    // The mask and the radius take the largest values their four and two bytes can hold.
    all.mask = L"4294967295";
    all.smsSwitch = L"1";
    all.photoSwitch = L"2";
    all.photoStore = L"3";
    all.keyFlags = L"4";
    all.fenceRadius = L"65535";
    ASSERT_EQ(WriteAlarmSetup(all), 1);
    const std::vector<Item> expected = {{0x50, U32(0xFFFFFFFF)}, {0x51, U32(1)}, {0x52, U32(2)},
                                        {0x53, U32(3)},          {0x54, U32(4)}, {0x31, U16(65535)}};
    EXPECT_EQ(DecodeList(terminal.LastSetList()), expected);
    EXPECT_EQ(terminal.ParamNumber(0x31), 65535u);
}

TEST(AlarmSetupTest, ValidationOrder)
{
    struct Case {
        void (*fill)(AlarmSetupFields&);
        int labelId;
    };
    // In all cases but the last, two fields are wrong, and the second is the one the next case
    // expects. The label returned therefore shows which check runs first, and together the cases
    // fix the whole order: mask, photo switch, fence radius, key flags, photo store, SMS switch.
    const Case cases[] = {
        {[](AlarmSetupFields& f) { f.mask = L"12a"; f.photoSwitch = L"x"; }, 12003},
        {[](AlarmSetupFields& f) { f.photoSwitch = L"x"; f.fenceRadius = L"70000"; }, 12005},
        {[](AlarmSetupFields& f) { f.fenceRadius = L"70000"; f.keyFlags = L"x"; }, 16603},
        {[](AlarmSetupFields& f) { f.keyFlags = L"x"; f.photoStore = L"x"; }, 12007},
        {[](AlarmSetupFields& f) { f.photoStore = L"x"; f.smsSwitch = L"x"; }, 12006},
        {[](AlarmSetupFields& f) { f.smsSwitch = L"-"; }, 12004},
    };
    for (const Case& c : cases) {
        AlarmSetupFields fields;
        c.fill(fields);
        const auto refusal = ValidateAlarmSetup(fields);
        // Stops the test before an empty optional is dereferenced; the label id printed tells
        // which case failed.
        ASSERT_TRUE(refusal.has_value()) << c.labelId;
        EXPECT_EQ(refusal->labelId, c.labelId);
    }
    // Empty fields are accepted, as a page left blank has nothing to refuse.
    EXPECT_FALSE(ValidateAlarmSetup(AlarmSetupFields{}).has_value());
    EXPECT_TRUE(FenceRadiusOutOfRange(L"70000"));
    EXPECT_FALSE(FenceRadiusOutOfRange(L"65535"));
    EXPECT_FALSE(FenceRadiusOutOfRange(L""));
}

} // namespace alarm_setup_tests
