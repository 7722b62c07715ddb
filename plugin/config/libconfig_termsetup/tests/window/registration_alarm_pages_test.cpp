// The registration and alarm pages as real windows: read from the test
// terminal on selection, typed into, and written with the set button.
#include "plugin/config/libconfig_termsetup/pages/dlg_alarm_setup.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_dev_setup.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_status.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/choice.h>

namespace registration_alarm_window_tests {

using termsetup_test::Bytes;
using termsetup_test::DecodeList;
using termsetup_test::Item;
using termsetup_test::U16;
using termsetup_test::U32;
using termsetup_test::U8;

class RegistrationPageTest : public termsetup_window::PageWindowTest {};

TEST_F(RegistrationPageTest, ShowsTheTerminalsRegistrationWhenOpened)
{
    // Link parameters fill their fields when an answer carries them.
    for (uint32_t id = 0x0001; id <= 0x0007; ++id)
        terminal.AddExtraAnswerItem(id, terminal.Param(id));
    OpenPage(3000);
    ASSERT_EQ(terminal.ReadRequests().size(), 1u);
    EXPECT_EQ(terminal.Exchanges()[0].request,
              (Bytes{4, 0, 0, 0, 0x81, 0, 0, 0, 0x82, 0, 0, 0, 0x83, 0, 0, 0, 0x84}));
    EXPECT_EQ(Edit(1031)->GetValue(), "44");
    EXPECT_EQ(Edit(1033)->GetValue(), "300");
    EXPECT_EQ(Edit(1035)->GetValue(), wxString(L"\u7CA4B12345"));
    auto* colours = dynamic_cast<wxChoice*>(page->FindWindow(CDlgDevSetup::kColourListId));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetCount(), 5u);
    EXPECT_EQ(colours->GetSelection(), 1);
    EXPECT_EQ(colours->GetString(4), "Other");
    EXPECT_EQ(Edit(1211)->GetValue(), "30");
    EXPECT_EQ(Edit(1195)->GetValue(), "10");
    EXPECT_EQ(Edit(1210)->GetValue(), "2");
    SaveShot("registration");
}

TEST_F(RegistrationPageTest, TypedValuesAreWrittenWithTheChosenColour)
{
    OpenPage(3000);
    Type(1031, "12");
    Type(1033, "4501");
    Type(1211, "45");
    Type(1199, "5");
    // A heartbeat of seven digits cannot be typed: the edit takes six.
    Type(1195, "1234567");
    EXPECT_EQ(Edit(1195)->GetValue(), "123456");
    // Letters do not go into a number edit.
    Type(1016, "1x2");
    EXPECT_EQ(Edit(1016)->GetValue(), "12");
    auto* colours = dynamic_cast<wxChoice*>(page->FindWindow(CDlgDevSetup::kColourListId));
    colours->SetSelection(3);
    PressSet();
    ASSERT_EQ(terminal.SetLists().size(), 1u) << (tips.empty() ? std::wstring() : tips[0]);
    const std::vector<Item> items = DecodeList(terminal.LastSetList());
    const std::vector<Item> expected = {{0x81, U16(12)}, {0x82, U16(4501)}, {0x83, terminal.Param(0x83)},
                                        {0x84, U8(4)},   {0x01, U32(45)},   {0x02, U32(123456)},
                                        {0x03, U32(5)},  {0x04, U32(12)}};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(tips.empty());
    // The newest entry first, after its time stamp.
    EXPECT_EQ(host->GetStatus()->GetLog().Find("Set parameters[Registration and link] succeeded"), 12);
}

TEST_F(RegistrationPageTest, ProvinceOutOfRangeWarnsOnLeavingAndStopsTheWrite)
{
    OpenPage(3000);
    Type(1031, "70000");
    Click(Edit(1033)); // leaving the province edit
    ASSERT_TRUE(window_test::WaitUntil([&] { return page->LastBalloon().count > 0; }, 5000));
    EXPECT_EQ(page->LastBalloon().controlId, 1031);
    EXPECT_EQ(page->LastBalloon().title, L"Input out of range");
    EXPECT_EQ(page->LastBalloon().text, L"Valid range: 0~65535");
    EXPECT_EQ(Edit(1031)->GetValue(), "70000"); // the value stays
    terminal.ClearLog();
    PressSet();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], L"Province ID:invalid value");
    EXPECT_EQ(tipModes[0], 0);
    EXPECT_TRUE(terminal.Exchanges().empty());
    EXPECT_EQ(wxWindow::FindFocus(), Edit(1031));
    EXPECT_EQ(host->GetStatus()->GetLog().Find("Set parameters[Registration and link] failed"), 12);
}

class AlarmPageTest : public termsetup_window::PageWindowTest {};

TEST_F(AlarmPageTest, ReadsOnFirstSelectionOnlyAndTheGetButtonAlways)
{
    OpenPage(3004);
    ASSERT_EQ(terminal.ReadRequests().size(), 2u); // page 3000 on opening, then this one
    EXPECT_EQ(terminal.ReadRequests()[1], (std::vector<uint32_t>{0x50, 0x51, 0x52, 0x53, 0x54, 0x31, 0x5D, 0x5E}));
    EXPECT_EQ(Edit(1200)->GetValue(), "256");
    EXPECT_EQ(Edit(1215)->GetValue(), "500");
    // The collision and rollover fields are read but stay hidden.
    EXPECT_EQ(Edit(1217)->GetValue(), "25");
    EXPECT_EQ(Edit(1219)->GetValue(), "10");
    EXPECT_FALSE(Edit(1217)->IsShown());
    EXPECT_FALSE(page->FindWindow(1267)->IsShown());
    SaveShot("alarm");

    // Clicking its header again reads nothing; the get button reads.
    Click(host->FindWindow(3000));
    Click(host->FindWindow(3004));
    EXPECT_EQ(terminal.ReadRequests().size(), 2u);
    terminal.SetParam(0x0050, U32(7));
    PressGet();
    ASSERT_EQ(terminal.ReadRequests().size(), 3u);
    EXPECT_EQ(Edit(1200)->GetValue(), "7");
}

TEST_F(AlarmPageTest, WritesTheFenceRadiusAndNeverTheHiddenParameters)
{
    OpenPage(3004);
    for (int id : {1200, 1202, 1206, 1208, 1207})
        Type(id, "");
    Type(1215, "500");
    PressSet();
    ASSERT_EQ(terminal.SetLists().size(), 1u);
    EXPECT_EQ(terminal.LastSetList(), (Bytes{1, 0, 0, 0, 0x31, 2, 0x01, 0xF4}));

    Type(1202, "3");
    PressSet();
    ASSERT_EQ(terminal.SetLists().size(), 2u);
    const std::vector<Item> expected = {{0x51, U32(3)}, {0x31, U16(500)}};
    EXPECT_EQ(DecodeList(terminal.LastSetList()), expected);
}

TEST_F(AlarmPageTest, FenceRadiusOutOfRangeAndRefusedWrite)
{
    OpenPage(3004);
    Type(1215, "70000");
    Click(Edit(1200));
    ASSERT_TRUE(window_test::WaitUntil([&] { return page->LastBalloon().count > 0; }, 5000));
    EXPECT_EQ(page->LastBalloon().controlId, 1215);
    EXPECT_EQ(page->LastBalloon().text, L"Valid range: 0~65535");
    const size_t writesBefore = terminal.SetLists().size();
    PressSet();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], L"Fence radius:invalid value");
    EXPECT_EQ(terminal.SetLists().size(), writesBefore);

    // A refused write by the terminal is logged as a failed set (the first
    // click puts the balloon away).
    Click(Edit(1215));
    Type(1215, "600");
    terminal.RefuseWrites(true);
    PressSet();
    EXPECT_EQ(host->GetStatus()->GetLog().Find("Set parameters[Alarm parameters] failed"), 12);
}

} // namespace registration_alarm_window_tests
