/*
 * Builds the byte image of one pushed record. The overload taking a device id and a type gets a
 * fresh alarm from the fleet and hands it to the overload taking an alarm, where all records are
 * made. There the alarm's type decides the path: platform messages have fields of the alarm
 * overwritten first, then types 131 and 132 get their tail behind the alarm record. The record is
 * laid out at its full size before the length argument cuts or pads it.
 */
#include "tools/platform-sim/push_kinds.h"

#include "base/fleet_records.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

constexpr int16_t kTypeVehicleChange = 131;
constexpr int16_t kTypeRecord132 = 132;
constexpr int16_t kTypeCustom = 113;
constexpr int kPlatformFirst = 22;
constexpr int kPlatformLast = 32;
constexpr int32_t kPlateYellow = 1;

template <size_t N>
void PushCopyText(char (&dest)[N], const std::string& text)
{
    // Clearing the whole field first leaves zeros behind a short text, and copying at most N - 1
    // bytes keeps the last one as terminator for a long text.
    std::memset(dest, 0, N);
    std::memcpy(dest, text.data(), std::min(text.size(), N - 1));
}

// A terminated narrow text at an offset of the record, within the record.
void PushPutText(_tagGPSVehicleAlarm& alarm, size_t offset, const std::string& text)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&alarm);
    // The limit is the end of the record, not of the field, so a text longer than its field runs
    // on into the fields behind it. The offset must lie inside the record, or the unsigned
    // subtraction wraps.
    const size_t length = std::min(text.size(), sizeof alarm - offset - 1);
    std::memcpy(bytes + offset, text.data(), length);
    bytes[offset + length] = 0;
}

uint32_t PushTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The time is UTC. tm counts years from 1900 and months from 0, so January 2026 arrives as 126
    // and 0 and is packed as 2026 and 1.
    return GpsTimePack(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                       parts.tm_sec);
}

// What the platform says in each of its messages (sub-types 22 to 32).
void FillPlatformMessage(_tagGPSVehicleAlarm& alarm)
{
    // Fields a sub-type does not set keep what the alarm brought along.
    const int sub = alarm.sSubType;
    alarm.nParam1 = kPlateYellow;
    alarm.EndTime = PushTimeNow();
    switch (sub) {
    case 22: alarm.nParam3 = 0; break;                  // results by the value at 156
    case 23: alarm.nParam3 = 1; break;
    case 24: alarm.nParam3 = 2; break;
    case 25: alarm.nParam3 = 1; break;
    case 26: alarm.nParam3 = 3; break;
    case 27: PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szText), "Report the driver of this vehicle"); break;
    case 28:
        alarm.nParam2 = 7;
        alarm.nParam3 = 3;
        PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szDesc), "Supervisor on duty");
        PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szText), "Check the route of the vehicle");
        break;
    case 29:
        alarm.nParam2 = 1;                              // warning source
        alarm.nParam3 = 2;                              // warning type
        alarm.nParam4 = 12;
        PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szDesc), "Overspeed on the ring road;Slow down;Report back");
        break;
    case 30:
    case 31: {
        // These two sub-types split nParam2 into two 16-bit halves, source first. For sub-type 30
        // the halves are 1 and 2, which a little-endian reader of the whole word sees as 131073.
        const uint16_t source = sub == 30 ? 1 : 2;
        const uint16_t type = sub == 30 ? 2 : 3;
        std::memcpy(reinterpret_cast<uint8_t*>(&alarm) + offsetof(_tagGPSVehicleAlarm, nParam2), &source, 2);
        std::memcpy(reinterpret_cast<uint8_t*>(&alarm) + offsetof(_tagGPSVehicleAlarm, nParam2) + 2, &type, 2);
        if (sub == 30)
            PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szText), "Fatigue driving reported");
        break;
    }
    case 32: PushPutText(alarm, offsetof(_tagGPSVehicleAlarm, szText), "Platform maintenance tonight at 22:00"); break;
    default: break;
    }
}

// The device-information change of the device's vehicle (672 bytes).
_tagGPSDEVDevInfo VehicleChange(const Fleet& fleet, const std::string& deviceId)
{
    _tagGPSDEVDevInfo info{};
    const FleetDevice* device = fleet.FindDevice(deviceId);
    // An unknown device yields an all-zero change, so the record still has its full size.
    if (!device)
        return info;
    const FleetVehicle& vehicle = fleet.Vehicles().at(device->vehicle);
    info.nID = vehicle.id;
    PushCopyText(info.szName, vehicle.name);
    info.nDevType = vehicle.mobileStyle ? kFleetMobileDevType : kGpsDevTypeVoru;
    info.ucChnCount = static_cast<uint8_t>(vehicle.channels);
    info.nGroup = vehicle.group;
    info.nOnline = 1;
    PushCopyText(info.szSIM, vehicle.sim);
    return info;
}

} // namespace

size_t PushRecordLength(int16_t type)
{
    if (type == kTypeVehicleChange)
        return kPushVehicleChangeBytes;
    if (type == kTypeRecord132)
        return kPushRecord132Bytes;
    return kPushAlarmBytes;
}

std::vector<uint8_t> BuildPushRecord(const Fleet& fleet, const _tagGPSVehicleAlarm& alarm, size_t length)
{
    // Filling happens on a copy, so the caller's alarm stays as it was.
    _tagGPSVehicleAlarm head = alarm;
    if (head.sAlarmType == kTypeCustom && head.sSubType >= kPlatformFirst && head.sSubType <= kPlatformLast)
        FillPlatformMessage(head);
    const size_t full = PushRecordLength(head.sAlarmType);
    std::vector<uint8_t> record(full, 0);
    std::memcpy(record.data(), &head, sizeof head);
    if (head.sAlarmType == kTypeVehicleChange) {
        // The id may fill its field without a terminator, so the search for the end is bounded by
        // the field size.
        const std::string device(head.szDevIDNO, strnlen(head.szDevIDNO, sizeof head.szDevIDNO));
        const _tagGPSDEVDevInfo change = VehicleChange(fleet, device);
        std::memcpy(record.data() + kPushAlarmBytes, &change, sizeof change);
    } else if (head.sAlarmType == kTypeRecord132) {
        // Each tail byte is the low byte of its own offset, so a shifted or cut tail shows: offset
        // 748 holds 236, offset 768 holds 0.
        for (size_t i = kPushAlarmBytes; i < full; ++i)
            record[i] = static_cast<uint8_t>(i);
    }
    // Cutting comes last, so a short record equals the start of the full one. Type 131 with length
    // 1000 keeps the 748 alarm bytes and the first 252 of the change.
    record.resize(length == 0 ? full : length, 0);
    return record;
}

std::vector<uint8_t> BuildPushRecord(const Fleet& fleet, const std::string& deviceId, int16_t type,
                                     int16_t subType, size_t length)
{
    return BuildPushRecord(fleet, fleet.AlarmRecord(deviceId, type, subType), length);
}

// The list is built once on the first call, so the returned reference stays valid for later calls.
const std::vector<PushKind>& MixedPushKinds()
{
    // Every kind early in the round, then the rest of the platform's messages.
    static const std::vector<PushKind> kinds = {
        {2, 0},    {113, 22}, {131, 0},  {132, 0},  {113, 15}, {116, 0},  {113, 29}, {113, 41},
        {113, 30}, {113, 16}, {113, 23}, {113, 17}, {113, 24}, {113, 18}, {113, 25}, {113, 19},
        {113, 26}, {113, 20}, {113, 27}, {113, 28}, {113, 31}, {113, 32}, {116, 5},
    };
    return kinds;
}

} // namespace sim
