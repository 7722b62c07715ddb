// The test terminal's own parameter set: what a real terminal holds, as the
// pages read it, so that their screenshots and tests show realistic settings.
#include "plugin/config/libconfig_termsetup/pages/alarm_setup_rules.h"
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_channels_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_stream_rules.h"
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace test_terminal_tests {

using namespace termsetup;
using namespace termsetup_test;

class TestTerminalDefaults : public PageExchangeTest {};

TEST_F(TestTerminalDefaults, EveryPageReadsValuesItsOwnChecksAccept)
{
    DevSetupFields dev;
    ASSERT_EQ(ReadParams(DevSetupReadIds(), [&](const TermParamItem& item) { ApplyDevSetupItem(dev, item); }), 1);
    EXPECT_FALSE(ValidateDevSetup(dev));
    EXPECT_EQ(dev.plate, L"\u7CA4B12345"); // a Shenzhen plate, as province 44 and city 300 say

    AlarmSetupFields alarm;
    ASSERT_EQ(ReadParams(AlarmSetupReadIds(), [&](const TermParamItem& item) { ApplyAlarmSetupItem(alarm, item); }),
              1);
    EXPECT_FALSE(ValidateAlarmSetup(alarm));

    VehicleValues vehicle;
    ASSERT_EQ(ReadPageValues(VehicleQueryIds(), vehicle, ApplyVehicleItem), 1);
    EXPECT_FALSE(ValidateVehicle(vehicle));
    MonitorValues monitor;
    ASSERT_EQ(ReadPageValues(MonitorQueryIds(), monitor, ApplyMonitorItem), 1);
    EXPECT_FALSE(ValidateMonitor(monitor));
    ServerValues server;
    ASSERT_EQ(ReadPageValues(ServerQueryIds(), server, ApplyServerItem), 1);
    EXPECT_FALSE(ValidateServer(server));

    // Reports come more often in an emergency and less often asleep.
    EXPECT_LT(terminal.ParamNumber(0x0028), terminal.ParamNumber(0x0029));
    EXPECT_LT(terminal.ParamNumber(0x0029), terminal.ParamNumber(0x0027));
    EXPECT_LT(terminal.ParamNumber(0x002F), terminal.ParamNumber(0x002C));
    EXPECT_LT(terminal.ParamNumber(0x002C), terminal.ParamNumber(0x002E));
}

TEST_F(TestTerminalDefaults, AudioAndVideoParametersAreWholeUsableRecords)
{
    // The stream record: exactly one record, and the stream page sets it as read.
    EXPECT_EQ(terminal.Param(0x0075).size(), sizeof(StreamRecord));
    StreamRecord stream{};
    ASSERT_EQ(ReadStreamRecord(stream), 1);
    EXPECT_FALSE(ValidateStream(LoadStreamRecord(stream)));
    const StreamView view = LoadStreamRecord(stream);
    for (const std::wstring& rate : {view.live.bitRate, view.stored.bitRate}) {
        EXPECT_GE(ReadSignedNumber(rate).value_or(0), 64) << rate;
        EXPECT_LE(ReadSignedNumber(rate).value_or(0), 8192) << rate;
    }

    // The channel list: counts that match the entries, each entry of its kind,
    // logical numbers the two-digit edits show, none twice within a kind.
    const Bytes channels = terminal.Param(0x0076);
    ASSERT_GE(channels.size(), 2u);
    const size_t videoCount = channels[0];
    const size_t audioCount = channels[1];
    EXPECT_GE(videoCount, 1u);
    ASSERT_EQ(channels.size(), 2 + 4 * (videoCount + audioCount));
    std::set<int> videoLogical;
    std::set<int> audioLogical;
    for (size_t i = 0; i < videoCount + audioCount; ++i) {
        const uint8_t* entry = channels.data() + 2 + 4 * i;
        const bool isVideo = i < videoCount;
        EXPECT_EQ(entry[2] == 0, isVideo) << i;
        EXPECT_GE(entry[1], 1) << i;
        EXPECT_LE(entry[1], 99) << i;
        EXPECT_TRUE((isVideo ? videoLogical : audioLogical).insert(entry[1]).second) << i;
    }
    ChannelKind video;
    ChannelKind audio;
    ASSERT_EQ(ReadChannelList(video, audio), 1);
    EXPECT_EQ(static_cast<size_t>(video.answerCount), videoCount);
    EXPECT_EQ(static_cast<size_t>(audio.answerCount), audioCount);

    // Per-channel streams whose records the per-channel set accepts, and a
    // storage share the threshold edit shows.
    StreamChannelTable table;
    ASSERT_EQ(ReadStreamChannels(table), 1);
    EXPECT_GE(table.count, 1);
    for (int k = 0; k < table.count; ++k) {
        const StreamChannelEntry& entry = table.entries[static_cast<size_t>(k)];
        EXPECT_TRUE(videoLogical.count(entry.logical)) << k;
        EXPECT_FALSE(ValidateStream(LoadStreamRecord(entry.record))) << k;
    }
    EXPECT_GE(table.threshold, 1);
    EXPECT_LE(table.threshold, 99);

    // Both night rules answered, with times of day and a percentage.
    NightAnswer speed;
    NightAnswer movement;
    ASSERT_EQ(ReadNightRules(speed, movement), 1);
    ASSERT_TRUE(speed.percent && speed.start && speed.end);
    ASSERT_TRUE(movement.start && movement.end);
    const long long percent = ReadSignedNumber(*speed.percent).value_or(-1);
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
    for (const TimeOfDay& time : {*speed.start, *speed.end, *movement.start, *movement.end}) {
        EXPECT_LT(time.hour, 24);
        EXPECT_LT(time.minute, 60);
        EXPECT_LT(time.second, 60);
    }
}

} // namespace test_terminal_tests
