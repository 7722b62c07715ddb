// The night page under the display: filled through the extended exchange,
// the percentage clamped, switches chosen by keys, and set.
#include "plugin/config/libconfig_termsetup/pages/page_night.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/timectrl.h>

using termsetup_test::Bytes;

namespace {

// These tests open page 3008 on a model 23 device, where selecting the page reads two parameters
// from the test terminal, and then check what the controls show. One test edits the percentage and
// a switch and compares the written list byte by byte, while the other checks an out-of-range
// percentage and a refused read. Parameters must be stored in the terminal before OpenPage,
// because the page is filled while it opens.
class NightPageWindowTest : public termsetup_window::PageWindowTest {};

} // namespace

TEST_F(NightPageWindowTest, FilledClampedEditedAndSet)
{
    // The switch byte 2 shows as selection 1 and is written back as 1, so the set normalises it.
    terminal.SetParam(0xF001, Bytes{2, 101, 0x22, 0x30, 0x00, 0x06, 0x00, 0x00});
    terminal.SetParam(0xF002, Bytes{0, 0x23, 0x15, 0x00, 0x05, 0x45, 0x30});
    OpenPage(3008, 23);
    auto* night = dynamic_cast<CDlgNightSetup*>(page);
    ASSERT_NE(night, nullptr);
    ASSERT_TRUE(terminal.Exchanges().back().extended);
    EXPECT_EQ(night->SpeedSwitch()->GetSelection(), 1);
    EXPECT_EQ(night->MovementSwitch()->GetSelection(), 0);
    EXPECT_EQ(TextOf(CDlgNightSetup::kPercentEdit), L"100"); // 101 clamped by the edit's rule
    int h = 0, m = 0, s = 0;
    night->Picker(4180)->GetTime(&h, &m, &s);
    // Times travel as BCD, so the bytes 0x05 0x45 0x30 are 05:45:30, and 5 * 10000 + 45 * 100 + 30
    // gives 54530.
    EXPECT_EQ(h * 10000 + m * 100 + s, 54530);
    SaveShot("night");

    Type(CDlgNightSetup::kPercentEdit, "80");
    Choose(1016, Lang(11004));
    PressSetByKey();
    EXPECT_TRUE(terminal.Exchanges().back().extended);
    EXPECT_EQ(terminal.LastSetList(), (Bytes{2, 0, 0, 0xF0, 0x01, 8, 1, 80, 0x22, 0x30, 0, 0x06, 0, 0, 0, 0, 0xF0,
                                             0x02, 7, 1, 0x23, 0x15, 0, 0x05, 0x45, 0x30}));
}

TEST_F(NightPageWindowTest, NegativePercentByteAndFailedRead)
{
    // The byte 200 is taken as signed, -56, so it clamps to 0 and not to 100.
    terminal.SetParam(0xF001, Bytes{0, 200, 0x22, 0x30, 0x00, 0x06, 0x00, 0x00});
    OpenPage(3008, 23);
    EXPECT_EQ(TextOf(CDlgNightSetup::kPercentEdit), L"0");
    terminal.RefuseReads(true);
    Type(CDlgNightSetup::kPercentEdit, "55");
    // A refused read returns 0 and must leave the typed 55 in place.
    EXPECT_EQ(page->GetParam(), 0);
    EXPECT_EQ(TextOf(CDlgNightSetup::kPercentEdit), L"55");
}
