/*
 * Checks the command line parser and the text lines built from device records. Parser cases share
 * a valid set of connection arguments from Base and add the part under test, so an expected
 * refusal comes from the added part. The record cases fill the raw structs by hand, including ids
 * that have no terminator.
 */
#include "tools/svrlink-cli/cli_options.h"
#include "tools/svrlink-cli/record_lines.h"

#include <gtest/gtest.h>

#include <cstring>

using cli::CliOptions;
using cli::ParseCliOptions;

namespace {

// Appends after the valid arguments, so a test that passes --port again puts a second value behind
// 6605; the bad port cases rely on the later one being examined too.
std::vector<std::string> Base(std::vector<std::string> more)
{
    std::vector<std::string> args = {"--server", "127.0.0.1", "--port", "6605", "--user", "u", "--password", "p"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

TEST(CliOptions, DeviceListsAndValues)
{
    // One object serves all the parses below on purpose: each must replace what the previous one
    // left.
    CliOptions o;
    std::string error;
    ASSERT_TRUE(ParseCliOptions(Base({"--devices", "10001,A-2,10003", "--seconds", "7"}), o, error)) << error;
    EXPECT_EQ(o.server, "127.0.0.1");
    EXPECT_EQ(o.port, 6605);
    EXPECT_EQ(o.seconds, 7);
    EXPECT_EQ(o.devices, (std::vector<std::string>{"10001", "A-2", "10003"}));

    ASSERT_TRUE(ParseCliOptions(Base({"--all", "3"}), o, error)) << error;
    EXPECT_EQ(o.devices, (std::vector<std::string>{"10001", "10002", "10003"}));
    // The 7 seconds of the first parse must be gone, as this command line names none.
    EXPECT_EQ(o.seconds, 0);

    // 31 characters is the longest id accepted: the record's id field has 32 bytes, and one is
    // kept for the terminator. Refusals tests 32.
    ASSERT_TRUE(ParseCliOptions(Base({"--devices", std::string(31, 'x')}), o, error));
    EXPECT_FALSE(o.fleet);
    ASSERT_TRUE(ParseCliOptions(Base({"--fleet", "--seconds", "5"}), o, error)) << error;
    EXPECT_TRUE(o.fleet);
    // The three lists are exclusive, so a fleet run must also drop the device parsed just before.
    EXPECT_TRUE(o.devices.empty());
    EXPECT_EQ(o.seconds, 5);
}

TEST(CliOptions, Refusals)
{
    const std::vector<std::vector<std::string>> bad = {
        Base({}),                                        // no devices
        Base({"--devices", ""}),                         // empty list
        Base({"--devices", "10001,,10002"}),             // empty id
        Base({"--devices", "10001,"}),                   // trailing comma
        Base({"--devices", std::string(32, 'x')}),       // too long for the record
        Base({"--devices", "a b"}),                      // space
        Base({"--devices", "a\x1b[2J"}),                 // control character
        Base({"--all", "0"}),
        Base({"--all", "100001"}),
        Base({"--all", "3", "--devices", "10001"}),      // two lists
        Base({"--fleet", "--all", "3"}),
        Base({"--devices", "10001", "--fleet"}),
        Base({"--all", "3", "--port", "0"}),
        Base({"--all", "3", "--port", "65536"}),
        Base({"--all", "3", "--port", "12x"}),
        Base({"--all", "3", "--seconds", "-1"}),
        Base({"--all", "3", "--seconds"}),               // value missing
        Base({"--all", "3", "--verbose", "1"}),
        {"--port", "1", "--user", "u", "--password", "p", "--all", "1"}, // no server
    };
    for (const auto& args : bad) {
        // Fresh for each case, so an error text from the previous one can't satisfy the check
        // below.
        CliOptions o;
        std::string error;
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_FALSE(ParseCliOptions(args, o, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(RecordLines, Degrees)
{
    EXPECT_EQ(cli::FormatDegrees(113943210), "113.943210");
    // Degrees come in millionths. Here the whole part is 0, and -500 / 1000000 in integers loses
    // the sign, so the minus has to be written separately.
    EXPECT_EQ(cli::FormatDegrees(-500), "-0.000500");
    EXPECT_EQ(cli::FormatDegrees(0), "0.000000");
    // The positive counterpart of INT32_MIN does not fit in 32 bits, so plain negation would
    // overflow.
    EXPECT_EQ(cli::FormatDegrees(INT32_MIN), "-2147.483648");
}

TEST(RecordLines, PositionAndAlarmLines)
{
    _GPSVehicleState run{};
    // Copies no terminator; the zeroed struct supplies it.
    std::memcpy(run.szDevIDNO, "10001", 5);
    run.Gps.nLongitude = 113943210;
    run.Gps.nLatitude = -22512345;
    EXPECT_EQ(cli::PositionLine(run), "position 10001 113.943210 -22.512345");

    // An id filling all 32 bytes without a terminator, with a control byte.
    _tagGPSVehicleAlarm alarm{};
    std::memset(alarm.szDevIDNO, 'd', sizeof(alarm.szDevIDNO));
    alarm.szDevIDNO[1] = '\x1b';
    alarm.sAlarmType = 2;
    alarm.sSubType = 5;
    alarm.Gps.nLongitude = 1;
    alarm.Gps.nLatitude = 2;
    // The id is one d, a question mark for the control byte and 30 more d, 32 characters in total:
    // reading must stop at the end of the field.
    EXPECT_EQ(cli::AlarmLine(alarm), "alarm d?" + std::string(30, 'd') + " type 2 sub 5 0.000001 0.000002");
}
