// Time-slot photo value and checks, without windows.
#include "plugin/config/libconfig_termsetup/pages/page_photo_slots_rules.h"

#include <gtest/gtest.h>

using namespace termsetup;

// Checks the photo slots without a terminal: ValidatePhotoSlots returns the first refusal or
// nothing, BuildPhotoSlots encodes the slots, and ClampIntervalText corrects a typed interval. A
// refusal carries a text id, the slot's index from 0, and whether the focus belongs on the
// interval rather than the time.
TEST(PagePhotoSlotsRules, OrdinarySlotsPassAndAReversedSlotIsRefused)
{
    PhotoSlots slots{};
    for (PhotoSlot& s : slots) {
        s = {8, 5, 23, 59, L"10"};
    }
    EXPECT_FALSE(ValidatePhotoSlots(slots)); // start before end
    slots[2] = {12, 0, 12, 0, L"0"};
    EXPECT_FALSE(ValidatePhotoSlots(slots)); // start equal to end
    slots[5] = {12, 1, 12, 0, L"0"};
    const auto refusal = ValidatePhotoSlots(slots);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->textId, 18004);
    EXPECT_EQ(refusal->slot, 5);
    EXPECT_FALSE(refusal->focusInterval);
}

TEST(PagePhotoSlotsRules, IntervalsAreCheckedAfterTimes)
{
    PhotoSlots slots{};
    slots[3].interval = L"256";
    slots[6] = {10, 0, 9, 0, L"1"};
    // Slot 3 has a bad interval and slot 6 a reversed time. The time is reported although its slot
    // comes later, so all times are checked before the intervals.
    EXPECT_EQ(ValidatePhotoSlots(slots)->textId, 18004);
    // With the time put right, the interval fault in slot 3 comes to light.
    slots[6] = {9, 0, 10, 0, L"1"};
    const auto refusal = ValidatePhotoSlots(slots);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->textId, 15000);
    EXPECT_EQ(refusal->slot, 3);
    EXPECT_TRUE(refusal->focusInterval);
    slots[3].interval = L"-1";
    EXPECT_EQ(ValidatePhotoSlots(slots)->slot, 3);
    slots[3].interval = L"x"; // no number reads as 0
    EXPECT_FALSE(ValidatePhotoSlots(slots));
}

TEST(PagePhotoSlotsRules, ValueHoldsBcdTimesAndIntervals)
{
    PhotoSlots slots{};
    slots[0] = {8, 5, 23, 59, L"200"};
    slots[7] = {0, 0, 0, 1, L"7"};
    const std::vector<uint8_t> value = BuildPhotoSlots(slots);
    ASSERT_EQ(value.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(value.begin(), value.begin() + 5), (std::vector<uint8_t>{0x08, 0x05, 0x23, 0x59, 0xC8}));
    // Each slot takes five bytes, so slot 7 starts at 7 * 5 = 35.
    EXPECT_EQ(std::vector<uint8_t>(value.begin() + 35, value.end()), (std::vector<uint8_t>{0, 0, 0, 0x01, 7}));
}

TEST(PagePhotoSlotsRules, IntervalTextClamp)
{
    // Values outside 0 to 255 go to the nearer bound; a text that is in range or no number yields
    // no replacement.
    EXPECT_EQ(ClampIntervalText(L"300"), L"255");
    EXPECT_EQ(ClampIntervalText(L"-5"), L"0");
    EXPECT_FALSE(ClampIntervalText(L"255"));
    EXPECT_FALSE(ClampIntervalText(L"abc"));
}
