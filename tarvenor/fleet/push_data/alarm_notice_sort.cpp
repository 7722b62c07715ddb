// Sorting of pushed alarm records into the main window's notify kinds.
#include "tarvenor/fleet/push_data/alarm_notice_sort.h"

#include "base/status_records.h"

#include <cstring>

namespace pushdata {

// Classification looks at the type and sub-type alone; SortAlarmRecord then checks the length that
// kind needs and copies the matching slice into a new RecordCopy. The sub-type counts only under
// type 113: 113 with 18 gives NOTIFY_PLATFORM_RECORD, while 113 with 19 falls back to
// NOTIFY_ALARM.
uint32_t AlarmNoticeKind(int16_t type, int16_t subType)
{
    switch (type) {
    case kAlarmTypeVehicleChange:
        return mainmsg::NOTIFY_RELATION_CHANGE;
    case kAlarmTypeRecord132:
        return mainmsg::NOTIFY_ALARM_132;
    case kAlarmTypeNotice116:
        return mainmsg::NOTIFY_PLATFORM_RECORD;
    case kAlarmTypeCustom:
        switch (subType) {
        case 15:
        case 16:
        case 17:
        case 18:
        case 20:
        case 41:
            return mainmsg::NOTIFY_PLATFORM_RECORD;
        default:
            return mainmsg::NOTIFY_ALARM;
        }
    default:
        return mainmsg::NOTIFY_ALARM;
    }
}

std::optional<mainmsg::RecordCopy> SortAlarmRecord(const void* record, int length)
{
    // Compared as signed ints, so a negative length is dropped here instead of becoming a huge
    // size in the conversion below.
    if (!record || length < static_cast<int>(kAlarmRecordBytes))
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(record);
    const auto size = static_cast<std::size_t>(length);
    int16_t type = 0;
    int16_t subType = 0;
    // memcpy reads the two fields without requiring the caller's buffer to be aligned for the
    // record type.
    std::memcpy(&type, bytes + offsetof(_tagGPSVehicleAlarm, sAlarmType), sizeof type);
    std::memcpy(&subType, bytes + offsetof(_tagGPSVehicleAlarm, sSubType), sizeof subType);

    const uint32_t kind = AlarmNoticeKind(type, subType);
    std::size_t from = 0;
    std::size_t take = kAlarmRecordBytes;
    std::size_t copySize = kAlarmRecordBytes;
    if (kind == mainmsg::NOTIFY_RELATION_CHANGE) {
        if (size < kVehicleRecordMinBytes)
            return std::nullopt;
        from = kVehicleBlockOffset;
        take = kVehicleBlockBytes;
        copySize = kVehicleCopyBytes; // the bytes after the block stay zero
    } else if (kind == mainmsg::NOTIFY_ALARM_132) {
        if (size < kAlarm132Bytes)
            return std::nullopt;
        take = copySize = kAlarm132Bytes;
    }
    mainmsg::RecordCopy copy = mainmsg::MakeRecordCopy(kind, copySize);
    // take never exceeds copySize or the checked length: type 131 reads bytes 748 to 1419 into the
    // first 672 of 724.
    std::memcpy(copy.bytes.get(), bytes + from, take);
    return copy;
}

} // namespace pushdata
