// The time-slot photo page under the display: interval edits clamped as
// typed, slot order checked with its text, and set.
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/timectrl.h>

#include <algorithm>

using termsetup_test::Bytes;

namespace {

// These tests open page 3005 on a model 24 device and write its photo time slots as one 40-byte
// parameter. The start and end pickers and the interval edits feed that parameter, and a slot that
// starts after it ends stops the write with a tip. Tips pile up in the fixture, so an unchanged
// count after a second press means the set was accepted.
class PhotoSlotsPageWindowTest : public termsetup_window::PageWindowTest {
protected:
    CDlgRegion* Region() const { return dynamic_cast<CDlgRegion*>(page); }
};

} // namespace

TEST_F(PhotoSlotsPageWindowTest, OpenedSlotsSetAsTheyAre)
{
    OpenPage(3005, 24);
    ASSERT_NE(Region(), nullptr);
    for (const auto& ids : terminal.ReadRequests()) // the first show asks nothing
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x1015u), 0);
    // Every slot starts and ends at the minute the page was made: accepted.
    PressSetByKey();
    EXPECT_TRUE(tips.empty());
    const Bytes set = terminal.LastSetList();
    // Six header bytes (item count, four-byte id, length 40) and eight slots of five bytes make
    // 46.
    ASSERT_EQ(set.size(), 46u);
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 6), (Bytes{1, 0, 0, 0x10, 0x15, 40}));
    // A slot is start hour, start minute, end hour, end minute and interval, so equal pairs here
    // mean start equals end.
    EXPECT_EQ(set[6], set[8]);
    EXPECT_EQ(set[7], set[9]);
    EXPECT_EQ(set[10], 0);
}

TEST_F(PhotoSlotsPageWindowTest, TypedIntervalsOrderAndBytes)
{
    OpenPage(3005, 24);
    CDlgRegion* region = Region();
    ASSERT_NE(region, nullptr);
    for (int k = 0; k < termsetup::kPhotoSlots; ++k) {
        region->StartPicker(k)->SetTime(8, 5, 0);
        region->EndPicker(k)->SetTime(23, 59, 0);
    }
    Type(1010, "300");
    EXPECT_EQ(TextOf(1010), L"255");
    Type(1011, "-5");
    EXPECT_EQ(TextOf(1011), L"0");
    Type(1010, "200");

    // Slot 2 starts one minute after its end, the smallest wrong order.
    region->StartPicker(2)->SetTime(12, 1, 0);
    region->EndPicker(2)->SetTime(12, 0, 0);
    PressSetByKey();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], L"A time slot must not start after it ends.");
    EXPECT_TRUE(terminal.SetLists().empty());
    SaveShot("photo_slots");

    region->EndPicker(2)->SetTime(12, 30, 0);
    PressSetByKey();
    ASSERT_EQ(tips.size(), 1u);
    const Bytes set = terminal.LastSetList();
    ASSERT_EQ(set.size(), 46u);
    // Times are BCD, so 23:59 becomes 0x23 0x59, while the interval is plain binary, 200 being
    // 0xC8.
    EXPECT_EQ(Bytes(set.begin() + 6, set.begin() + 21),
              (Bytes{0x08, 0x05, 0x23, 0x59, 0xC8, 0x08, 0x05, 0x23, 0x59, 0, 0x12, 0x01, 0x12, 0x30, 0}));
}
