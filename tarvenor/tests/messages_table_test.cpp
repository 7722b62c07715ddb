// The main program's message numbers, session-end codes, stream keys of the
// countdowns and the record copies carried by messages.
#include "tarvenor/shell/messages/main_messages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The expected numbers are written out as literals, so renumbering a constant in the header fails
// here instead of passing unnoticed. The numbers follow no single sequence.
TEST(MainMessages, NumbersOfTheMainWindowAndTheShell)
{
    const struct {
        uint32_t id;
        uint32_t expected;
    } rows[] = {
        {mainmsg::UM_SERVER_MSG, 1286},      {mainmsg::UM_DOWNLOAD_ENDED, 2025},
        {mainmsg::UM_LOGIN_STATE, 5120},     {mainmsg::UM_START_VOIP, 5126},
        {mainmsg::UM_LINKAGE_RECORD, 5129},  {mainmsg::UM_DEVICE_NOTIFY, 5136},
        {mainmsg::UM_CONFIRM_EXIT, 5717},    {mainmsg::UM_ALARM_RECORD, 13568},
        {mainmsg::NOTIFY_ALARM, 5122},       {mainmsg::NOTIFY_RELATION_CHANGE, 5127},
        {mainmsg::NOTIFY_ALARM_132, 5137},   {mainmsg::NOTIFY_PLATFORM_RECORD, 5138},
        {mainmsg::UM_LOAD_STEP, 5121},       {mainmsg::UM_LOGIN_DONE, 17409},
        {mainmsg::UM_EVENT_PANE_START, 5714}, {mainmsg::UM_SNAPSHOT_FAILED, 5726},
        {mainmsg::UM_VEHICLE_ONLINE, 5725},  {mainmsg::UM_EVENT_ADD, 1280},
        {mainmsg::UM_DOWNLOAD_RELAY, 2026},  {mainmsg::UM_MAP_COMMAND, 9224},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.id, row.expected);
}

TEST(MainMessages, OnlyTheServersEndCodesCloseTheProgram)
{
    // The range runs past both ends of the accepted codes and covers the gap inside them: 10 lies
    // between 9 and 11 yet must not end the session. -1 and 0 must not either.
    for (int code = -1; code <= 20; ++code) {
        const bool ends = code == 6 || code == 7 || code == 8 || code == 9 || code == 11 || code == 12;
        EXPECT_EQ(mainmsg::IsSessionEndCode(code), ends) << code;
    }
}

TEST(MainMessages, StreamKeysSplitIntoDeviceChannelAndStream)
{
    int d = -1, c = -1, s = -1;
    ASSERT_TRUE(mainmsg::SplitStreamKey(L"12-3-1", d, c, s));
    EXPECT_EQ(d, 12);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(s, 1);
    // A key needs exactly three unsigned numbers that fit an int: missing or extra parts, an empty
    // part, a sign, a letter, a trailing space and 99999999999 are all refused.
    for (const wchar_t* bad : {L"", L"12-3", L"12-3-1-0", L"a-1-1", L"1--1", L"1-2-", L"-1-2-3",
                               L"99999999999-1-1", L"1-2-3 "}) {
        // Reset before each key, so a device number written before the key is refused shows up as
        // something other than 7.
        d = c = s = 7;
        EXPECT_FALSE(mainmsg::SplitStreamKey(bad, d, c, s)) << bad;
        EXPECT_EQ(d, 7) << bad;
    }
}

TEST(MainMessages, RecordCopyOwnsItsBytes)
{
    unsigned char alarm[mainmsg::kAlarmRecordSize];
    std::memset(alarm, 0x5a, sizeof(alarm));
    wnd::MessagePayload payload = mainmsg::MakeRecordPayload(mainmsg::NOTIFY_ALARM, alarm, sizeof(alarm));
    // The source is wiped before the payload is opened; 0x5a at both ends of the copy then proves
    // that the bytes were duplicated, not referenced.
    std::memset(alarm, 0, sizeof(alarm));
    auto copy = payload.Take<mainmsg::RecordCopy>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(payload.IsEmpty());
    EXPECT_EQ(copy->kind, mainmsg::NOTIFY_ALARM);
    ASSERT_EQ(copy->size, mainmsg::kAlarmRecordSize);
    EXPECT_EQ(copy->bytes[0], 0x5a);
    EXPECT_EQ(copy->bytes[mainmsg::kAlarmRecordSize - 1], 0x5a);
    // A null source or a zero size gives an empty payload, not a record without bytes.
    EXPECT_TRUE(mainmsg::MakeRecordPayload(1, nullptr, 4).IsEmpty());
    EXPECT_TRUE(mainmsg::MakeRecordPayload(1, alarm, 0).IsEmpty());
}

} // namespace
