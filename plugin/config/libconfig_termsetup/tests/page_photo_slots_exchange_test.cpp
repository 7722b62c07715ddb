// The time-slot photo page's write against the test terminal.
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots_rules.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>

using namespace termsetup;
using namespace termsetup_test;

// Sends the eight photo slots to the in-process terminal as one 40-byte item and checks the bytes,
// the stored parameter and a refused write.
TEST(PagePhotoSlotsExchange, SlotsWrittenAsOneItem)
{
    TestTerminal terminal;
    ConnectInProcess connect(terminal, 6, 24);
    PhotoSlots slots{};
    slots[0] = {8, 5, 11, 30, L"200"};
    slots[1] = {23, 0, 23, 59, L"5"};
    ASSERT_FALSE(ValidatePhotoSlots(slots));
    ASSERT_EQ(WritePhotoSlots(slots), 1);
    const Bytes set = terminal.LastSetList();
    // 1 count byte + 4 id bytes + 1 length byte + 8 slots * 5 bytes = 46.
    ASSERT_EQ(set.size(), 46u);
    // Times are BCD, so 11:30 is 0x11, 0x30, but the interval is plain binary: 200 is 0xC8.
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 16),
              (Bytes{1, 0, 0, 0x10, 0x15, 40, 0x08, 0x05, 0x11, 0x30, 0xC8, 0x23, 0x00, 0x23, 0x59, 5}));
    EXPECT_EQ(terminal.Param(0x1015).size(), 40u);
    EXPECT_TRUE(terminal.ReadRequests().empty()); // the page never reads

    terminal.RefuseWrites(true);
    EXPECT_EQ(WritePhotoSlots(slots), 0);
}
