// The model side of online changes.
#include "tarvenor/fleet/device_pane/online_change.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <cstring>

namespace devpane {

namespace {

// Zeroing all 32 bytes and copying at most 31 keeps the id terminated whatever its source; a
// 40-character id is cut to 31. The length is bounded before copying, so an unterminated source is
// not read past byte 31. Null gives an empty id.
void CopyDeviceId(char (&to)[32], const char* from)
{
    std::memset(to, 0, sizeof(to));
    if (from)
        std::memcpy(to, from, strnlen(from, sizeof(to) - 1));
}

// A zero device is ignored, so the result of a failed lookup can be passed straight in. Address,
// port and online state are written on every call; protocol, factory and disk type only when
// nonzero, so a record without them keeps what the model has.
void SetDeviceNetInfo(long device, const _tagGPSVehicleAlarm& record, bool online)
{
    if (!device)
        return;
    COMMONDEV_SetIPPort(device, record.nParam1, record.nParam2);
    COMMONDEV_SetOnline(device, online ? 1 : 0);
    if (record.nParam3 != 0)
        COMMONDEV_SetProtocol(device, record.nParam3);
    if ((record.nParam4 & 0xFF) != 0)
        COMMONDEV_SetFactoryType(device, static_cast<char>(record.nParam4 & 0xFF));
    if ((record.usDiskType & 0xFF) != 0)
        COMMONDEV_SetDiskType(device, static_cast<char>(record.usDiskType & 0xFF));
}

} // namespace

StatusPassResult ApplyStatusRecords(const _GPSVehicleState* records, const int8_t* online, int count,
                                    const std::atomic<intptr_t>& open,
                                    const std::function<void(const OnlineNotice&)>& post)
{
    StatusPassResult result;
    if (!records || count <= 0)
        return result;
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    for (int i = 0; i < count; ++i) {
        // Closing takes effect between records: one already begun still runs to its end, its
        // notice included.
        if (open.load() == 0)
            break;
        ++result.records;
        // Works on a copy, because the termination and the position conversion below both write
        // into the record.
        _GPSVehicleState record = records[i];
        record.szDevIDNO[sizeof(record.szDevIDNO) - 1] = '\0';
        convert->GPSConvert(record.szDevIDNO, &record.Gps);
        // This refresh needs neither online bytes nor a vehicle, so it comes before the checks
        // that skip the rest.
        if (const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(record.szDevIDNO))
            COMMONDEV_UpdateVehiRunning(device, &record, 1);
        if (!online)
            continue;
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(record.szDevIDNO);
        if (!vehicle)
            continue;
        const bool nowOnline = online[i] != 0;
        // Only a transition goes on: byte 1 for a vehicle already online posts nothing, byte 0 for
        // the same vehicle posts one notice.
        if (nowOnline == (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0))
            continue;
        if (COMMONVEHICLE_UpdateVehiRunning(vehicle, &record, 1) != 0)
            COMMONVEHICLE_SetVehicleGPS(vehicle, &record.Gps);
        OnlineNotice notice;
        CopyDeviceId(notice.deviceId, record.szDevIDNO);
        notice.online = nowOnline ? 1 : 0;
        post(notice);
        ++result.changes;
    }
    return result;
}

_tagGPSVehicleAlarm MakeOnlineAlarm(const char* deviceId, bool online)
{
    _tagGPSVehicleAlarm record{};
    CopyDeviceId(record.szDevIDNO, deviceId);
    record.sAlarmType = online ? kAlarmTypeOnline : kAlarmTypeOffline;
    return record;
}

OnlineOutcome ApplyOnlineToModel(const _tagGPSVehicleAlarm& source)
{
    OnlineOutcome outcome;
    _tagGPSVehicleAlarm record = source;
    record.szDevIDNO[sizeof(record.szDevIDNO) - 1] = '\0';
    // Any type other than 17 counts as offline here, not only 67.
    outcome.online = record.sAlarmType == kAlarmTypeOnline;
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(record.szDevIDNO);
    const long vehicleDevice = vehicle ? COMMONVEHICLE_GetDevice(vehicle, record.szDevIDNO) : 0;
    const long managerDevice = COMMONMGRDEV_FindDvsDeviceByIDNO(record.szDevIDNO);
    // Returns with vehicle still 0 and before any write, so the manager's device stays as it was
    // too.
    if (!vehicleDevice)
        return outcome;
    const bool wasOnline = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
    SetDeviceNetInfo(vehicleDevice, record, outcome.online);
    // The two lookups can give different device objects for one id; both are updated, and a shared
    // one only once.
    if (managerDevice != vehicleDevice)
        SetDeviceNetInfo(managerDevice, record, outcome.online);
    outcome.vehicle = vehicle;
    outcome.changed = wasOnline != outcome.online;
    if (!outcome.changed)
        return outcome;
    if (outcome.online) {
        outcome.moveCounters = true;
        return outcome;
    }
    // Only the count is wanted, so the array is released at once.
    long* devices = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &devices, count);
    LIBCOMMON_Release(devices);
    if (count <= 1) {
        outcome.moveCounters = true;
    } else if (count == 2) {
        // With two devices, if the other is still online the vehicle counts as online for its
        // ancestors, so changed is true but moveCounters stays false.
        const long other = COMMONVEHICLE_GetOtherInTwoDev(vehicle, vehicleDevice);
        outcome.moveCounters = other && COMMONDEV_GetDevInt(other, DEV_INT_ONLINE) == 0;
    }
    return outcome;
}

} // namespace devpane
