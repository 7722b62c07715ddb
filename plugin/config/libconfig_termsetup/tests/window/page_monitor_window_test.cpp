// The monitoring and image page as a real window: filled from the test
// terminal, typed into, its answer radios and quality list chosen, written
// with the host's set button.
#include "plugin/config/libconfig_termsetup/pages/page_monitor.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/choice.h>
#include <wx/radiobut.h>

using termsetup_test::Item;
using termsetup_test::Text;
using termsetup_test::U32;

namespace {

// Drives the page by clicks and keys, then compares what the terminal received or what the user
// was told. SetUp opens page 3001 with the terminal's values; a failed assertion there keeps the
// test body from running, so the tests use monitor without a null check. One test follows good
// input into the set list, the other follows bad input to a balloon and then to a refused write.
class PageMonitorWindowTest : public termsetup_window::PageWindowTest {
protected:
    void SetUp() override
    {
        OpenPage(3001);
        monitor = dynamic_cast<CDlgMonitorSetup*>(page);
        ASSERT_NE(monitor, nullptr);
    }
    CDlgMonitorSetup* monitor = nullptr;
};

} // namespace

TEST_F(PageMonitorWindowTest, ShowsTheTerminalsValuesAndWritesChoices)
{
    EXPECT_EQ(Edit(1084)->GetValue(), "300");
    EXPECT_EQ(Edit(1088)->GetValue(), "3600");
    EXPECT_EQ(Edit(1091)->GetValue(), "13800138005");
    EXPECT_EQ(Edit(1097)->GetValue(), "128");
    EXPECT_EQ(monitor->QualityList()->GetSelection(), 4);
    EXPECT_TRUE(monitor->AutoAnswerButton()->GetValue());
    EXPECT_FALSE(monitor->AccAnswerButton()->GetValue());
    SaveShot("monitor");

    Type(1084, "600");
    Type(1261, "10086");
    Click(monitor->AccAnswerButton());
    EXPECT_FALSE(monitor->AutoAnswerButton()->GetValue());
    // One entry further down the quality list, by the keyboard.
    monitor->QualityList()->SetFocus();
    ASSERT_TRUE(window_test::WaitUntil([&] { return wxWindow::FindFocus() == monitor->QualityList(); }, 5000));
    wxUIActionSimulator().Char(WXK_DOWN);
    ASSERT_TRUE(window_test::WaitUntil([&] { return monitor->QualityList()->GetSelection() == 5; }, 5000));
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !terminal.SetLists().empty(); }, 5000));
    EXPECT_TRUE(tips.empty());
    // The lists compare in order, with 0x0044 last. Quality index 5 goes out as 6, one more than
    // its place in the list, and untouched values such as 3600 are written along with the changed
    // ones.
    const std::vector<Item> expected = {
        {0x0045, U32(1)},   {0x0046, U32(600)},  {0x0047, U32(3600)}, {0x0048, Text("13800138005")},
        {0x0049, Text("13800138006")}, {0x0070, U32(6)}, {0x0071, U32(128)}, {0x0072, U32(64)},
        {0x0073, U32(64)},  {0x0074, U32(64)},   {0x0044, Text("10086")},
    };
    EXPECT_EQ(termsetup_test::DecodeList(terminal.LastSetList()), expected);
}

TEST_F(PageMonitorWindowTest, OutOfRangeValuesShowBalloonsAndStopTheWrite)
{
    Type(1084, "4294967296");
    FocusByClick(Edit(1088));
    // The balloon must name 1084, which holds the bad text, and not 1088, which now has the focus.
    EXPECT_EQ(monitor->LastBalloon().controlId, 1084);
    EXPECT_EQ(monitor->LastBalloon().text, L"Valid range: 0~4294967295");
    DismissBalloon();
    Type(1084, "4294967295");
    Type(1104, "128");
    EXPECT_EQ(Edit(1084)->GetValue(), "4294967295");
    EXPECT_EQ(Edit(1104)->GetValue(), "128");
    FocusByClick(Edit(1097));
    EXPECT_EQ(monitor->LastBalloon().controlId, 1104);
    EXPECT_EQ(monitor->LastBalloon().text, L"Valid range: 0~127");
    DismissBalloon();
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !tips.empty(); }, 5000));
    // 1104 still holds 128, one above its limit of 127. The balloon only warned, so set checks the
    // value again, shows a tip and sends nothing.
    EXPECT_EQ(tips.back(), L"Contrast:invalid value");
    EXPECT_TRUE(terminal.SetLists().empty());
}
