// Older action records into the current form.
#include "plugin/alarm/libpluginalarm_standard/arm_action_convert.h"

namespace pluginalarm {
namespace {

// Items the older record shares with the current one.
constexpr int kConvertedItems = 46;

// Bit of a 1-based channel number; none for 0, negatives and channels past
// the mask's 32 bits.
uint32_t ChannelBit(int32_t channel)
{
    if (channel < 1 || channel > 32)
        return 0;
    return uint32_t{1} << (channel - 1);
}

} // namespace

void ConvertOldItem(const _tagArmActionItem& from, _tagArmActionItemEx& target)
{
    target.nReserve = from.nReserve;
    target.cStreamType = from.cStreamType;
    target.nSoundCount = from.nSoundCount;
    target.sRecordSeconds = from.sRecordSeconds;
    target.sPreviewCloseSeconds = from.sPreviewCloseSeconds;
    target.uPreviewChannels |= ChannelBit(from.nPreviewChannel);
    uint8_t action = 0;
    if (from.bPreview)
        action |= ARM_ACTION_PREVIEW;
    if (from.bSound)
        action |= ARM_ACTION_SOUND;
    if (from.bAlarmWindow)
        action |= ARM_ACTION_ALARM_WINDOW;
    if (from.bMapLock)
        action |= ARM_ACTION_MAP_LOCK;
    if (from.bRecord)
        action |= ARM_ACTION_RECORD;
    if (from.bAutoClose)
        action |= ARM_ACTION_AUTO_CLOSE;
    target.cAction |= action;
}

void ConvertOldRecord(const _tagArmAction& from, _tagArmActionEx& target)
{
    target.nVehicleID = from.nVehicleID;
    target.nTimeEnable = from.nTimeEnable;
    target.nBeginSecond = from.nBeginSecond;
    target.nEndSecond = from.nEndSecond;
    for (int i = 0; i < kConvertedItems; ++i)
        ConvertOldItem(from.items[i], target.items[i]);
}

} // namespace pluginalarm
