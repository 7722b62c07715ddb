// The layout file reader: value conversion, missing and damaged entries, the
// top bar's keys, the range check, keeping rectangles on a monitor, and where
// the file is looked up.
#include "controls/layout/winpos_apply.h"
#include "controls/layout/winpos_file.h"

#include "base/module_path.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEST(WinPosFile, ConvertsValuesLikeTheShippedLayoutsExpect)
{
    // Empty fields are skipped and do not count as numbers, so "10,,20" fills left and top, and
    // ",,,7" puts 7 in left. A field without a leading number, such as "x7", becomes 0 but keeps
    // its place. Text after the digits is dropped, numbers too large for an int stop at its
    // limits, and a fifth number is ignored.
    const struct {
        const wchar_t* value;
        WinPosRect rect;
    } cases[] = {
        {L"10,20,110,40", {10, 20, 110, 40}},
        {L"10,,20", {10, 20, 0, 0}},
        {L" 5,x7,3", {5, 0, 3, 0}},
        {L"1,2,3,4,5", {1, 2, 3, 4}},
        {L"", {0, 0, 0, 0}},
        {L",,,7", {7, 0, 0, 0}},
        {L"-5,+6, 7 ,8px", {-5, 6, 7, 8}},
        {L"99999999999,-99999999999,2,3", {INT_MAX, INT_MIN, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWinPosRect(c.value), c.rect) << std::wstring(c.value).size();
}

class WinPosFileTest : public testing::Test {
protected:
    // Each call writes to the same path, so what an earlier call stored must be read before the
    // next one.
    std::string Write(const std::string& bytes)
    {
        const std::string path = m_folder.File("WinPos.ini");
        WriteFileBytes(path, bytes);
        return path;
    }
    TempFolder m_folder{"winpos"};
};

TEST_F(WinPosFileTest, ReadsRectanglesOfEachPaneAndMissingOnesAsEmpty)
{
    const std::string path = Write("[IDD_DLG_VOIP]\r\n1001=10,20,110,40\r\n1002=\r\n"
                                   "[IDD_DLG_PANE_COLOR]\r\n1001=0,0,60,22\r\n");
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1001", path), (WinPosRect{10, 20, 110, 40}));
    EXPECT_EQ(ReadWinPosRect(kWinPosPaneColor, L"1001", path), (WinPosRect{0, 0, 60, 22}));
    // An empty value, a missing key, a missing section and a missing file all give the same empty
    // rectangle; a caller cannot tell them apart.
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1002", path), WinPosRect{});
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1003", path), WinPosRect{});
    EXPECT_EQ(ReadWinPosRect(kWinPosTrackBackControl, L"1001", path), WinPosRect{});
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1001", m_folder.File("none.ini")), WinPosRect{});
}

TEST_F(WinPosFileTest, ReadsNoMoreThanTheValueBufferHeld)
{
    // 258 characters reach the reader: the fourth number lies beyond them.
    const std::string value = "10,20,30," + std::string(250, ' ') + "40";
    const std::string path = Write("[IDD_DLG_VOIP]\n1001=" + value + "\n");
    // The three numbers with their commas take 9 characters and the padding 250, so "40" starts at
    // character 260 and is lost; the missing fourth number reads as 0.
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1001", path), (WinPosRect{10, 20, 30, 0}));
}

TEST_F(WinPosFileTest, DamagedEntriesAreNoStoredPositionAndTheOthersStillRead)
{
    std::string bytes = "[IDD_DLG_VOIP]\n1001=10,20,110,40\n";
    // The length is passed because the literal contains zero bytes, at which a plain conversion
    // would stop. The 16 bytes include the literal's closing zero, which therefore lands in front
    // of the key 1002.
    bytes += std::string("\x01\x02\xff\xfe\x00\x80garbage\x00\n", 16);
    // Read as they stand, these fail the range check in different ways: 1002 gives 5,0,3,0 with
    // right before left, 1003 has a top far below the lower limit, and 1004 has a right edge
    // beyond 16384.
    bytes += "1002=5,x7,3\n1003=40,-99999999999,60,80\n1004=0,0,99999,20\n";
    // A line much longer than any real entry stands before the next section, whose first key must
    // still be found.
    bytes += std::string(3000, '\xe9') + "\n";
    bytes += "[IDD_DLG_REC_SEARCH_CONDITION]\n2001=0,0,50,20\n2002=30,2"; // cut short
    const std::string path = Write(bytes);

    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1001", path), (WinPosRect{10, 20, 110, 40}));
    EXPECT_EQ(ReadWinPosRect(kWinPosRecSearchCondition, L"2001", path), (WinPosRect{0, 0, 50, 20}));
    EXPECT_TRUE(IsUsableWinPosRect(ReadWinPosRect(kWinPosVoip, L"1001", path)));
    EXPECT_TRUE(IsUsableWinPosRect(ReadWinPosRect(kWinPosRecSearchCondition, L"2001", path)));
    // Whatever the noise did to them, the damaged entries place nothing.
    for (const auto& [section, key] : {std::pair{kWinPosVoip, L"1002"},
                                       {kWinPosVoip, L"1003"},
                                       {kWinPosVoip, L"1004"},
                                       {kWinPosRecSearchCondition, L"2002"}}) {
        const WinPosRect rect = ReadWinPosRect(section, key, path);
        // Either outcome is accepted: noise may hide a key, which gives the empty rectangle, or
        // leave numbers that the range check refuses. The cut-off 2002 can read as 30,2,0,0, whose
        // right edge lies before its left.
        EXPECT_TRUE(rect.IsNull() || !IsUsableWinPosRect(rect)) << key;
    }

    // A file that is nothing but noise holds no positions at all.
    const std::string noise = Write(std::string(4096, '\x9c'));
    EXPECT_EQ(ReadWinPosRect(kWinPosVoip, L"1001", noise), WinPosRect{});
    // Without a readable key the direction falls back to its default of 1, not to 0.
    EXPECT_EQ(ReadTopTagDirection(noise), 1);
}

TEST(WinPosFile, RangeCheckAcceptsOnlyUprightRectanglesWithinTheLimit)
{
    // The empty rectangle passes the range check, so code that must know whether a position was
    // stored has to test IsNull() as well.
    EXPECT_TRUE(IsUsableWinPosRect({0, 0, 0, 0}));
    EXPECT_TRUE(IsUsableWinPosRect({-20, -10, 0, 0}));
    EXPECT_TRUE(IsUsableWinPosRect({10, 10, 10, 10}));
    // The limit itself is still allowed, in both directions from zero; one more is refused, as the
    // next two checks show.
    EXPECT_TRUE(IsUsableWinPosRect({0, 0, 16384, 16384}));
    EXPECT_FALSE(IsUsableWinPosRect({0, 0, 16385, 20}));
    EXPECT_FALSE(IsUsableWinPosRect({-16385, 0, 0, 20}));
    EXPECT_FALSE(IsUsableWinPosRect({50, 0, 10, 20}));
    EXPECT_FALSE(IsUsableWinPosRect({0, 30, 10, 20}));
}

TEST_F(WinPosFileTest, TopTagKeysHaveTheirDefaultsAndRangedValues)
{
    const std::string missing = m_folder.File("none.ini");
    EXPECT_EQ(ReadTopTagDirection(missing), 1);
    EXPECT_EQ(ReadTopTagApartFrame(missing), 0);

    // A key without a value takes the default, 1 or 0, while text that is no number counts as 0,
    // so "right" gives direction 0. A distance of -4 or 99999 becomes 0 and is not moved to the
    // nearest limit. The direction 7 is passed through, so callers must cope with values beyond
    // the usual ones.
    const struct {
        const char* direction;
        const char* apart;
        int expectedDirection;
        int expectedApart;
    } cases[] = {
        {"0", "35", 0, 35},
        {"2", "0", 2, 0},
        {"right", "-4", 0, 0},
        {"7", "99999", 7, 0},
        {"", "", 1, 0},
    };
    for (const auto& c : cases) {
        const std::string path = Write(std::string("[IDD_DLG_TOP_TAG]\nTOP_DIRECTION=") + c.direction +
                                       "\nTOP_APART_FRAME=" + c.apart + "\n");
        EXPECT_EQ(ReadTopTagDirection(path), c.expectedDirection) << c.direction;
        EXPECT_EQ(ReadTopTagApartFrame(path), c.expectedApart) << c.apart;
    }
}

TEST(WinPosFile, KeepsRectanglesThatMissEveryMonitorOnTheNearestOne)
{
    const std::vector<wxRect> monitors = {wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    // A rectangle that touches no monitor is moved just far enough to fit. The one at 5000,5000
    // goes to the second monitor: 1280 + 1920 - 80 = 3120 and 1080 - 20 = 1060. One of zero height
    // ends on the last row, 1023, rather than below it, and one larger than the monitor is cut to
    // the monitor's size.
    const struct {
        wxRect in;
        wxRect out;
    } cases[] = {
        {wxRect(10, 20, 100, 20), wxRect(10, 20, 100, 20)},
        {wxRect(1200, 1000, 200, 100), wxRect(1200, 1000, 200, 100)}, // partly visible stays
        {wxRect(5000, 5000, 80, 20), wxRect(3120, 1060, 80, 20)},
        {wxRect(-500, -300, 80, 20), wxRect(0, 0, 80, 20)},
        {wxRect(600, 1500, 80, 0), wxRect(600, 1023, 80, 0)},
        {wxRect(-9000, 100, 4000, 3000), wxRect(0, 0, 1280, 1024)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepOnMonitors(c.in, monitors), c.out) << c.in.x << "," << c.in.y;
    // With no monitors known there is nothing to fit to, so the rectangle comes back unchanged.
    EXPECT_EQ(KeepOnMonitors(wxRect(5000, 5000, 8, 8), {}), wxRect(5000, 5000, 8, 8));
}

// The shipped file lies in the program folder; one in the current folder is not read.
TEST(WinPosFile, IsLookedUpInTheProgramFolderNotTheCurrentOne)
{
    TempFolder elsewhere("winpos-cwd");
    // The decoy: if the current folder were searched, its 1,1,2,2 and direction 2 would show up in
    // the results.
    WriteFileBytes(elsewhere.File("WinPos.ini"), "[IDD_DLG_VOIP]\n1001=1,1,2,2\n[IDD_DLG_TOP_TAG]\nTOP_DIRECTION=2\n");
    const std::string shipped = GetModuleDir() + "WinPos.ini";
    // The test creates and later deletes this path, so it stops here rather than overwrite and
    // remove a layout file that is already there.
    ASSERT_FALSE(std::filesystem::exists(shipped));
    WriteFileBytes(shipped, "[IDD_DLG_VOIP]\n1001=10,20,110,40\n[IDD_DLG_TOP_TAG]\nTOP_DIRECTION=0\nTOP_APART_FRAME=12\n");
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(elsewhere.Path());

    // The results are only collected here and compared after the current folder is restored and
    // the file removed, so a failed check leaves neither behind.
    const WinPosRect rect = ReadWinPosRect(kWinPosVoip, L"1001");
    const int direction = ReadTopTagDirection();
    const int apart = ReadTopTagApartFrame();

    std::filesystem::current_path(before);
    std::filesystem::remove(shipped);
    EXPECT_EQ(rect, (WinPosRect{10, 20, 110, 40}));
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(apart, 12);
}

} // namespace
