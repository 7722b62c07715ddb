// Older action items into the current form: channel numbers and switches.
#include "plugin/alarm/libpluginalarm_standard/arm_action_convert.h"

#include <gtest/gtest.h>

namespace arm_action_convert_test {
namespace {

TEST(ArmActionConvert, PreviewChannelNumberBecomesOneMaskBit)
{
    // Channels count from 1, so channel n sets bit n - 1: 3 gives 1 << 2 = 0x4, 12 gives 1 << 11 =
    // 0x800 and 32 gives the top bit.
    struct Case {
        int32_t channel;
        uint32_t mask;
    };
    // 0 is no channel; numbers past the 32-bit mask are dropped.
    for (const Case& c : {Case{1, 0x1}, Case{3, 0x4}, Case{12, 0x800}, Case{32, 0x80000000u}, Case{0, 0},
                          Case{-1, 0}, Case{33, 0}, Case{64, 0}, Case{INT32_MIN, 0}}) {
        _tagArmActionItem from{};
        from.nPreviewChannel = c.channel;
        _tagArmActionItemEx to{};
        pluginalarm::ConvertOldItem(from, to);
        EXPECT_EQ(to.uPreviewChannels, c.mask) << c.channel;
    }
}

TEST(ArmActionConvert, SwitchesBecomeActionBits)
{
    // A pointer to member lets one loop turn on a different switch in each case, with the rest of
    // the item zero.
    struct Case {
        int32_t _tagArmActionItem::*field;
        uint8_t bit;
    };
    for (const Case& c : {Case{&_tagArmActionItem::bPreview, 0x01}, Case{&_tagArmActionItem::bSound, 0x02},
                          Case{&_tagArmActionItem::bAlarmWindow, 0x04}, Case{&_tagArmActionItem::bMapLock, 0x08},
                          Case{&_tagArmActionItem::bRecord, 0x10}, Case{&_tagArmActionItem::bAutoClose, 0x20}}) {
        _tagArmActionItem from{};
        // Using 5 instead of 1 shows that a nonzero switch counts as on and that its value is not
        // copied: 5 taken as bits would set both 0x01 and 0x04.
        from.*c.field = 5;
        _tagArmActionItemEx to{};
        pluginalarm::ConvertOldItem(from, to);
        EXPECT_EQ(to.cAction, c.bit);
        EXPECT_EQ(to.uSnapshotChannels, 0u);
    }
}

} // namespace
} // namespace arm_action_convert_test
