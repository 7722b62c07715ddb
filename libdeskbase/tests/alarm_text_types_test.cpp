// Names of the server's codes: alarm types, recorded-file and recording
// types, platform warnings and request error codes.
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/tests/status_text_fixture.h"

#include <string>

namespace status_text_test {

namespace {

// Adds nothing to the fixture and only gives these tests their own suite name. Most expectations
// are text numbers resolved through Text, so they pin which text a code selects and not its
// wording.
class AlarmTextTypes : public StatusTextFixture {};

// Input alarms are named by number in two runs: type minus 18 for 19 to 26 (21 gives IO_3) and
// type minus 32 from 41 on (44 gives IO_12). Type 45 is just past the second run and gets the
// fallback text 27002, as do 0, 150, 312 and -1.
TEST_F(AlarmTextTypes, AlarmTypeNames)
{
    const std::wstring io = L" " + Text(19993);
    struct Case {
        int type;
        std::wstring text;
    } const cases[] = {
        {0, Text(27002)},         {1, Text(27002)},        {2, Text(31004)},        {4, Text(31006)},
        {6, Text(31008)},         {11, Text(31013)},       {18, Text(31025)},       {19, L"IO_1" + io},
        {21, L"IO_3" + io},       {26, L"IO_8" + io},      {27, Text(31027)},       {34, Text(31034)},
        {41, L"IO_9" + io},       {43, L"IO_11" + io},     {44, L"IO_12" + io},     {45, Text(27002)},
        {48, Text(31004) + L"(5)" + Text(64008)},          {49, Text(31072)},       {150, Text(27002)},
        {151, Text(30048)},       {164, Text(30999)},      {200, Text(84100)},      {215, Text(84115)},
        {216, Text(30051)},       {219, Text(84119)},      {300, Text(31148)},      {307, Text(31155)},
        {308, Text(31164)},       {309, Text(31162)},      {311, Text(31165)},      {312, Text(27002)},
        {-1, Text(27002)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, GetAlarmType(c.type)) << c.type;
}

// Codes outside the known range are handled differently by each function: the file type and
// warning class give an empty text, while the warning type and source give text 84263.
TEST_F(AlarmTextTypes, FileRecordingAndWarningTypes)
{
    EXPECT_EQ(Text(27001), GetFileType(0));
    EXPECT_EQ(Text(27002), GetFileType(1));
    EXPECT_EQ(L"", GetFileType(2));
    EXPECT_EQ(Text(27002), GetRecTypeStr(1));
    EXPECT_EQ(Text(27001), GetRecTypeStr(7));
    EXPECT_EQ(Text(31013), GetWarnType(1));
    EXPECT_EQ(Text(33245), GetWarnType(2));
    EXPECT_EQ(Text(33256), GetWarnType(13));
    EXPECT_EQ(Text(84263), GetWarnType(14));
    EXPECT_EQ(Text(33242), GetWarnSrc(1));
    EXPECT_EQ(Text(33244), GetWarnSrc(3));
    EXPECT_EQ(Text(84263), GetWarnSrc(0));
    EXPECT_EQ(Text(33257), GetWarnClass(0));
    EXPECT_EQ(Text(33258), GetWarnClass(1));
    EXPECT_EQ(L"", GetWarnClass(2));
}

// With mode 1 the alarm is a set of bit flags whose names are joined by "; ", and with mode 0 it
// is a single alarm type, so 21 gives IO_3 as in AlarmTypeNames. File kind 0 ignores the alarm,
// and kind 2 has no text.
TEST_F(AlarmTextTypes, RecordedFileTypes)
{
    // Eight inputs, so that input flags can be named: input n sits at bit n + 8, which makes bit
    // 10 In2 and bit 16 In8.
    const long v = LoadVehicle({.ioCount = 8});
    struct Case {
        long vehicle;
        int fileKind, alarm, mode;
        std::wstring text;
    } const cases[] = {
        {0, 0, 99, 1, Text(27001)},
        {0, 1, (1 << 0) | (1 << 17) | (1 << 18), 1, Text(31004) + L"; 急加速告警; 急减速告警"},
        {0, 1, (1 << 20) | (1 << 8) | (1 << 19), 1, Text(31072) + L"; 倒车告警; 超速告警"},
        {0, 1, 0, 1, Text(27002)},
        {0, 1, 1 << 10, 1, Text(27002)}, // input flags need a vehicle
        {v, 1, (1 << 10) | (1 << 16) | (1 << 1), 1, Text(31013) + L"; In2; In8"},
        {0, 1, 21, 0, L"IO_3 " + Text(19993)},
        {v, 2, 5, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, GetFileTypeEx(c.vehicle, c.fileKind, c.alarm, c.mode)) << c.fileKind << " " << c.alarm;
}

// Several codes share a text, such as 103, 107 and 108. Codes 0, 111 and -6 give 10534, which is
// also the text of 6 and 27.
TEST_F(AlarmTextTypes, ErrorCodes)
{
    struct Case {
        int code;
        int text;
    } const cases[] = {
        {1, 10526},  {5, 10531},  {6, 10534},  {7, 10530},  {21, 10542}, {26, 10556}, {27, 10534},
        {28, 39925}, {29, 40002}, {39, 39930}, {40, 10573}, {41, 10572}, {61, 10561}, {81, 10541},
        {82, 10114}, {101, 50007}, {103, 40009}, {107, 40009}, {108, 40009}, {109, 10537}, {110, 31061},
        {111, 10534}, {0, 10534}, {-6, 10534},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.text), GETErrorString(c.code)) << c.code;
    // This variant puts text 10525 in front of the text for the code.
    EXPECT_EQ(Text(10525) + Text(10563), IDIRErrorString(63));
}

} // namespace

} // namespace status_text_test
