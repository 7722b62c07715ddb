// The front's own operations: frame codes and record file names.
#include "libframedec/tests/framedec_fixture.h"

#include <cstring>

namespace {

// These tests cover what the front does without a player library: turning frame tags into player
// codes, building record file names and a search pattern, and reading such names back. The class
// gives each test a facade with no library loaded, so no answer can come from a player. Output
// buffers are filled with a known byte before many calls, which shows both what was written and
// what was left alone. Results are 0 for success and 1 for refusal, and the last test shows that
// the name operations depend on the facade.
class OwnOperationsTest : public FrameDecTest {
protected:
    void SetUp() override
    {
        FrameDecTest::SetUp();
        StartWithoutLibrary();
    }
};

// Day of week and milliseconds stay zero; the record names carry neither.
SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second)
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

TEST_F(OwnOperationsTest, FrameTagsMapToPlayerCodes)
{
    const struct {
        uint32_t tag;
        uint32_t code;
    } cases[] = {
        {1, 1},
        {2, 2},
        {0x63643000, 0x63643030}, // key video -> "00dc"
        {0x63643100, 0x63643130}, // other video -> "01dc"
        {0x63643230, 0x63643230}, // "02dc" audio stays
        {0x63643939, 0x63643930}, // "99dc" data -> "09dc"
        {5, 0x63643939},
        {0, 0x63643939},
        {0x63643030, 0x63643939}, // a player code is not a tag
        {0xFFFFFFFF, 0x63643939},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a code left from the previous one cannot pass.
        uint32_t code = 0;
        // An unknown tag is not an error: the call still answers 0 and gives 0x63643939.
        EXPECT_EQ(AVDEC_GetFrmType(nullptr, c.tag, &code), 0);
        EXPECT_EQ(code, c.code) << std::hex << c.tag;
    }
    EXPECT_EQ(AVDEC_GetFrmType(nullptr, 1, nullptr), 1);
}

TEST_F(OwnOperationsTest, RecordNamesCarryDeviceTimesKindAndChannel)
{
    const SYSTEMTIME start = Time(2024, 1, 2, 10, 30, 0);
    const SYSTEMTIME end = Time(2024, 1, 2, 10, 45, 0);
    char name[AVDEC_REC_NAME_SIZE];

    ASSERT_EQ(AVDEC_MakeRecNameEx(nullptr, "12345", nullptr, &start, &end, 0, 0, name), 0);
    // The last group is 20010 for type 0 or 20020 for another type, then the channel plus one,
    // then 00. Channel 0 with type 0 gives 20010, 1, 00.
    EXPECT_STREQ(name, "12345-240102-103000-104500-20010100.zrec");
    ASSERT_EQ(AVDEC_MakeRecNameEx(m_facade, "12345", "bus", &start, &end, 9, 1, name), 0);
    // Channel 9 is written as 10, which makes the last group nine digits long. The name follows
    // the device after an underscore.
    EXPECT_STREQ(name, "12345_bus-240102-103000-104500-200201000.zrec");
    ASSERT_EQ(AVDEC_MakeRecNameEx(nullptr, "", "", &start, &end, 3, 7, name), 0);
    // An empty device becomes eight X, and an empty name adds no underscore. Type 7 gives the same
    // 20020 as type 1.
    EXPECT_STREQ(name, "XXXXXXXX-240102-103000-104500-20020400.zrec");
    ASSERT_EQ(AVDEC_MakeRecName(nullptr, &start, &end, 0, 0, name), 0);
    EXPECT_STREQ(name, "XXXXXXXX-240102-103000-104500-20010100.zrec");
    // Text from a device never makes a folder of the name.
    ASSERT_EQ(AVDEC_MakeRecNameEx(nullptr, "../a/b", "x\ny", &start, &end, 0, 0, name), 0);
    // Slashes and the line break become underscores, while dots are kept.
    EXPECT_STREQ(name, ".._a_b_x_y-240102-103000-104500-20010100.zrec");
}

TEST_F(OwnOperationsTest, RecordNameThatWouldNotFitIsRefused)
{
    const SYSTEMTIME t = Time(2024, 1, 2, 10, 30, 0);
    // The eight spare bytes lie past the size the front may use, so an overrun shows up in them.
    char name[AVDEC_REC_NAME_SIZE + 8];
    std::memset(name, 'z', sizeof(name));
    // 35 characters besides device and name: 224 + 35 = 259 fits, 225 does not.
    const std::string fits(224, 'd');
    ASSERT_EQ(AVDEC_MakeRecNameEx(nullptr, fits.c_str(), nullptr, &t, &t, 0, 0, name), 0);
    EXPECT_EQ(std::strlen(name), AVDEC_REC_NAME_SIZE - 1);
    std::memset(name, 'z', sizeof(name));
    const std::string tooLong(225, 'd');
    EXPECT_EQ(AVDEC_MakeRecNameEx(nullptr, tooLong.c_str(), nullptr, &t, &t, 0, 0, name), 1);
    // A name that is too long leaves an empty string, not a shortened name.
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(name[AVDEC_REC_NAME_SIZE], 'z') << "nothing written past the buffer";
    EXPECT_EQ(AVDEC_MakeRecNameEx(nullptr, "1", nullptr, nullptr, &t, 0, 0, name), 1);
    EXPECT_EQ(AVDEC_MakeRecNameEx(nullptr, "1", nullptr, &t, &t, 0, 0, nullptr), 1);
}

TEST_F(OwnOperationsTest, FindPatternIsCopiedWithItsTerminator)
{
    char pattern[AVDEC_REC_NAME_SIZE];
    std::memset(pattern, 'z', sizeof(pattern));
    ASSERT_EQ(AVDEC_MakeRecFind(nullptr, pattern), 0);
    EXPECT_STREQ(pattern, "*-******-******-******-*.zrec");
    EXPECT_EQ(std::strlen(pattern), 29u);
    // The 29 characters fill indexes 0 to 28 and the terminator index 29, so index 30 must keep
    // its fill.
    EXPECT_EQ(pattern[30], 'z');
}

TEST_F(OwnOperationsTest, RecordFileInfoIsReadBackFromThePath)
{
    AVDEC_FILE_INFO info;
    // Fields the call does not write keep 0xEE, which the checks below rely on.
    std::memset(&info, 0xEE, sizeof(info));
    ASSERT_EQ(AVDEC_GetRecFileInfo(nullptr, "C:\\rec\\12345-240102-103000-104500-200201000.zrec", &info), 0);
    EXPECT_EQ(info.stBegin.wYear, 2024);
    EXPECT_EQ(info.stBegin.wMonth, 1);
    EXPECT_EQ(info.stBegin.wDay, 2);
    EXPECT_EQ(info.stBegin.wHour, 10);
    EXPECT_EQ(info.stBegin.wMinute, 30);
    EXPECT_EQ(info.stBegin.wSecond, 0);
    EXPECT_EQ(info.stBegin.wDayOfWeek, 0xEEEE) << "day of week is not written";
    EXPECT_EQ(info.stBegin.wMilliseconds, 0xEEEE) << "milliseconds are not written";
    // The end time comes back as a copy of the start time, 10:30:00, not the 10:45:00 in the name.
    // The comparison covers the whole structure, including the two fields left at their fill.
    EXPECT_EQ(std::memcmp(&info.stEnd, &info.stBegin, sizeof(SYSTEMTIME)), 0);
    // The last group 200201000 splits into 20020, 10 and 00: an alarm recording, and 10 less one
    // is channel 9.
    EXPECT_EQ(info.iChannel, 9);
    EXPECT_EQ(info.iAlarm, 1);
    EXPECT_EQ(info.uiTotalMs, 0xEEEEEEEEu);

    // A forward-slash path, one-digit channel, plain recording, capital extension.
    ASSERT_EQ(AVDEC_GetRecFileInfo(nullptr, "/home/u/rec/12345-991231-235958-235959-20010300.ZREC", &info), 0);
    // The two-digit year counts from 2000, so 99 reads as 2099.
    EXPECT_EQ(info.stBegin.wYear, 2099);
    EXPECT_EQ(info.stBegin.wMonth, 12);
    EXPECT_EQ(info.stBegin.wDay, 31);
    EXPECT_EQ(info.stBegin.wHour, 23);
    EXPECT_EQ(info.stBegin.wSecond, 58);
    EXPECT_EQ(info.iChannel, 2);
    EXPECT_EQ(info.iAlarm, 0);
}

TEST_F(OwnOperationsTest, MadeNamesReadBack)
{
    const SYSTEMTIME start = Time(2031, 7, 8, 1, 2, 3);
    // Channels 8 and 9 lie on either side of the step from one digit to two, since they are
    // written as 9 and 10.
    for (int channel : {0, 8, 9, 15}) {
        for (int type : {0, 1}) {
            char name[AVDEC_REC_NAME_SIZE];
            ASSERT_EQ(AVDEC_MakeRecNameEx(nullptr, "dev9", "cam", &start, &start, channel, type, name), 0);
            AVDEC_FILE_INFO info{};
            // The folder is needed, because a bare name without a separator is refused.
            ASSERT_EQ(AVDEC_GetRecFileInfo(nullptr, (std::string("/r/") + name).c_str(), &info), 0) << name;
            EXPECT_EQ(info.iChannel, channel) << name;
            EXPECT_EQ(info.iAlarm, type == 0 ? 0 : 1) << name;
            EXPECT_EQ(info.stBegin.wYear, 2031);
            EXPECT_EQ(info.stBegin.wSecond, 3);
        }
    }
}

TEST_F(OwnOperationsTest, NamesThatAreNotRecordNamesAreRefusedAndTheRecordKept)
{
    const char* refused[] = {
        "12345-240102-103000-104500-200201000.zrec",   // no folder separator
        "/r/-240102-103000-104500-20010100.zrec",       // 35 characters
        "/r/12345-240102-103000-104500-200201000.zrex", // wrong extension
        "/r/12345-240102-103000-104500-200201000.zrec.bak",
        "/r/12345_240102_103000-104500-200201000.zrec", // fewer than four '-'
        "/r/12345-2401x2-103000-104500-200201000.zrec", // not a date
        "/r/",
        "",
    };
    for (const char* path : refused) {
        AVDEC_FILE_INFO info;
        std::memset(&info, 0x5A, sizeof(info));
        EXPECT_EQ(AVDEC_GetRecFileInfo(nullptr, path, &info), 1) << path;
        // Every byte is compared, so a parser that fills some fields before it finds the error
        // would fail here.
        for (size_t i = 0; i < sizeof(info); ++i)
            ASSERT_EQ(reinterpret_cast<const uint8_t*>(&info)[i], 0x5A) << path;
    }
    // 36 characters is long enough.
    AVDEC_FILE_INFO info{};
    EXPECT_EQ(AVDEC_GetRecFileInfo(nullptr, "/r/1-240102-103000-104500-20010100.zrec", &info), 0);
    EXPECT_EQ(AVDEC_GetRecFileInfo(nullptr, nullptr, &info), 1);
    EXPECT_EQ(AVDEC_GetRecFileInfo(nullptr, "/r/1-240102-103000-104500-20010100.zrec", nullptr), 1);
}

TEST_F(OwnOperationsTest, RecordNameOperationsNeedAFacade)
{
    FRAMEDEC_DestroyFacade();
    const SYSTEMTIME t = Time(2024, 1, 2, 10, 30, 0);
    char name[AVDEC_REC_NAME_SIZE] = "kept";
    AVDEC_FILE_INFO info{};
    EXPECT_EQ(AVDEC_MakeRecNameEx(nullptr, "1", nullptr, &t, &t, 0, 0, name), 1);
    EXPECT_EQ(AVDEC_MakeRecName(nullptr, &t, &t, 0, 0, name), 1);
    EXPECT_EQ(AVDEC_MakeRecFind(nullptr, name), 1);
    // Without a facade the buffer is not touched, unlike the refusal of a name that is too long,
    // which empties it.
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(AVDEC_GetRecFileInfo(nullptr, "/r/1-240102-103000-104500-20010100.zrec", &info), 1);
}

} // namespace
