// The running-state subscription and the handling of its pushed records.
#include "tarvenor/fleet/push_data/vehicle_running.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

#include <cstring>

namespace {

// Keeps the set of followed device ids in step with the link library and applies each pushed
// record to the model. Open, Close and the device calls change the handle and the set, with the
// set under m_lock. The library calls the static callbacks, which cast the user value back to the
// object and pass the record on. OnRunning updates the device, then its vehicle, and last moves
// the vehicle on the map when map follow is on and its row has a map entry.
int RunningSetting(int id) { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id); }

// What a followed vehicle is moved with.
struct MapPlace {
    double longitude = 0;
    double latitude = 0;
    int direction = 0;
    int image = 0;
};

} // namespace

CVehicleRunning::CVehicleRunning(CRealVehiData* list) : m_list(list) {}

CVehicleRunning::~CVehicleRunning()
{
    // The devices go while the handle is still open; Close sets it to null, and the deletes would
    // then name no subscription.
    DelAllDevice();
    Close();
}

CRealVehiData& CVehicleRunning::List() const { return m_list ? *m_list : *CRealVehiData::GetInstance(); }

int CVehicleRunning::Open()
{
    if (m_handle)
        return 1;
    SVRLINK_VRHANDLE handle = nullptr;
    SVRLINK_VROpenVehiRun(&handle);
    m_handle = handle;
    // The callbacks are in place before the channel starts, so the first pushed record already
    // finds them.
    SVRLINK_VRSetRunningCB(handle, this, &CVehicleRunning::OnRunningRaw);
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        SVRLINK_VRSetStateExDataCB(handle, this, &CVehicleRunning::OnStateExData);
    const int result = SVRLINK_VRStartVRChan(handle);
    // A failed start leaves the handle null, so IsOpen stays false and the next AddDevice tries to
    // open again.
    if (result != 0) {
        SVRLINK_VRCloseVehiRun(handle);
        m_handle = nullptr;
    }
    return result;
}

int CVehicleRunning::Close()
{
    if (!m_handle)
        return 1;
    // Cleared before the stop, so the subscription no longer carries this object's pointer while
    // it shuts down.
    SVRLINK_VRSetRunningCB(m_handle, nullptr, nullptr);
    SVRLINK_VRSetStateExDataCB(m_handle, nullptr, nullptr);
    SVRLINK_VRStopVRChan(m_handle);
    SVRLINK_VRCloseVehiRun(m_handle);
    m_handle = nullptr;
    return 0;
}

int CVehicleRunning::AddDevice(int deviceId, const char* deviceIdno)
{
    const int result = m_handle ? 1 : Open();
    // One lock covers the test, the library call and the insert, so an id enters the library and
    // the map together.
    CAutoLock lock(&m_lock);
    if (!m_handle || m_devices.count(deviceId) != 0)
        return result;
    SVRLINK_VRAddDevice(m_handle, deviceId, deviceIdno);
    m_devices.emplace(deviceId, deviceId);
    return 0;
}

void CVehicleRunning::AddDevices(const long* devices, int count)
{
    // A null array adds nothing, whatever the count says.
    for (int i = 0; devices && i < count; ++i)
        AddDevice(COMMONDEV_GetDevInt(devices[i], DEV_INT_ID), COMMONDEV_GetIDNOForChar(devices[i]));
}

int CVehicleRunning::DelDevice(int deviceId)
{
    CAutoLock lock(&m_lock);
    const auto it = m_devices.find(deviceId);
    if (!m_handle || it == m_devices.end())
        return 1;
    SVRLINK_VRDelDevice(m_handle, deviceId);
    m_devices.erase(it);
    return 0;
}

void CVehicleRunning::DelAllDevice()
{
    CAutoLock lock(&m_lock);
    // Also when closed: the library refuses each call then.
    for (const auto& [deviceId, value] : m_devices)
        SVRLINK_VRDelDevice(m_handle, deviceId);
    m_devices.clear();
}

int CVehicleRunning::HasDevice(int deviceId) const
{
    CAutoLock lock(&m_lock);
    return m_devices.count(deviceId) != 0 ? 1 : 0;
}

std::map<int, int> CVehicleRunning::GetDevices() const
{
    // The caller gets a copy made under the lock and can walk it without holding removals back.
    CAutoLock lock(&m_lock);
    return m_devices;
}

void CVehicleRunning::RefreshRunningRows(IEventPaneLink& eventPane)
{
    // A pass (up to its budget) holds removals back.
    CAutoLock lock(&m_lock);
    eventPane.RefreshRunningVehicles(m_devices, kRefreshBudgetMs);
}

void CVehicleRunning::SetMapFollow(int flag)
{
    // Held twice: OnRunning reads this copy on the library's thread, and the list gets its own.
    m_mapFollow = flag;
    List().SetMapFollow(flag);
}

void CVehicleRunning::OnRunningRaw(const _GPSVehicleState* record, void* user)
{
    if (record && user)
        static_cast<CVehicleRunning*>(user)->OnRunning(*record);
}

void CVehicleRunning::OnStateExData(const _tagVehiStateExData* record, void* user)
{
    if (record && user)
        static_cast<CVehicleRunning*>(user)->OnStateEx(*record);
}

// Works in steps that each take their own lock. Only the vehicle id passes from one to the next,
// never a handle, because a handle is good only while the lock it was found under is held.
void CVehicleRunning::OnRunning(const _GPSVehicleState& pushed)
{
    // Counted before any test, so ignored records and those of unknown devices are in the count
    // too.
    m_records.fetch_add(1, std::memory_order_relaxed);
    if (RunningSetting(INI_ID_IS_IGNORE_NEW_GPS) != 0)
        return;
    _GPSVehicleState record = pushed;
    record.szDevIDNO[sizeof record.szDevIDNO - 1] = '\0'; // the peer's text, ended
    const char* idno = record.szDevIDNO;
    // Copied before GPSConvert works on record.Gps in place: the vehicle is later given this
    // unconverted position beside the converted record.
    const _tagGPSVehicleGps raw = record.Gps;
    CStaticObject<CGpsConvert>::GetInstance()->GPSConvert(idno, &record.Gps);

    // The device, under its manager's lock: a reload cannot delete it meanwhile.
    bool deviceFound = false;
    deskbase::WithDeviceManagerShared([&] {
        const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(idno);
        if (device == 0)
            return;
        deviceFound = true;
        COMMONDEV_UpdateVehiRunning(device, &record, 1);
    });
    // A record whose device is not in the model stops here and touches no vehicle.
    if (!deviceFound)
        return;

    int vehicleId = 0;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno);
        if (vehicle == 0)
            return;
        vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
        // A pair whose other device is online keeps its vehicle-level state
        // when this device passes capability test 55.
        const long device = COMMONVEHICLE_GetDevice(vehicle, idno);
        // The tests run left to right, so the other device is looked up only for a vehicle with
        // exactly two.
        const bool keepVehicle = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_COUNT) == 2 &&
                                 COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE0) != 0 &&
                                 COMMONDEV_GetDevInt(COMMONVEHICLE_GetOtherInTwoDev(vehicle, device), DEV_INT_ONLINE) != 0;
        // The raw position is stored only when the vehicle took the record, so the two stay of the
        // same moment.
        if (!keepVehicle && COMMONVEHICLE_UpdateVehiRunning(vehicle, &record, 1) != 0)
            COMMONVEHICLE_SetVehicleGPS(vehicle, &raw);
    });
    if (vehicleId == 0 || m_mapFollow.load() == 0)
        return;

    // Map follow: only a row on the map moves.
    CRealVehiData& list = List();
    _tagVehiInfo row;
    if (!list.FindRow(vehicleId, &row) || row.lMapEntry == 0)
        return;
    bool placed = false;
    MapPlace place;
    fleet::WithVehicles([&] {
        // Found again by id, since the vehicle can have gone after the first lock was released;
        // placed then stays false and nothing moves.
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        _GPSVehicleState running{};
        if (vehicle == 0 || COMMONVEHICLE_GetVehiRunning(vehicle) == nullptr ||
            !fleet::CopyVehicleRunning(vehicle, running))
            return;
        // The model holds millionths of a degree: 120500000 becomes 120.5.
        place.longitude = running.Gps.nLongitude / 1e6;
        place.latitude = running.Gps.nLatitude / 1e6;
        // The mask keeps the low nine bits, 0 to 511: 0x25A becomes 0x5A, which is 90.
        place.direction = GetGpsDirection(static_cast<int>(running.Gps.uiDirection & 0x1FFu));
        place.image = COMMONDEVIMG_GetDevMapImg(vehicle);
        placed = true;
    });
    if (!placed)
        return;
    // The entry is read and handed on under the row lock (see FollowOnMap).
    list.FollowOnMap(vehicleId, [&place](IMapPaneLink& map, long entry) {
        map.SetVehicleInfo(entry, place.longitude, place.latitude, place.direction, place.image);
    });
}

void CVehicleRunning::OnStateEx(const _tagVehiStateExData& record)
{
    if (record.uiDataKind != 1)
        return;
    // One byte longer than the field and zeroed, so an id that fills the whole field still ends in
    // a null.
    char idno[sizeof record.szDevIDNO + 1] = {};
    std::memcpy(idno, record.szDevIDNO, sizeof record.szDevIDNO);
    _tagGPSVehicleStateExDataAlarm block{};
    static_assert(sizeof block == sizeof record.ucAlarmState);
    // Copied into a typed block instead of cast, which needs no alignment of the byte array; the
    // assertion above keeps the two sizes equal.
    std::memcpy(&block, record.ucAlarmState, sizeof block);
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno);
        if (vehicle != 0)
            COMMONVEHICLE_SetGPSVehicleStateExData(vehicle, block);
    });
}

void UpdateRunningDevice(CVehicleRunning& running, long device, int online)
{
    // Arrears outweigh the online report: a device reported online but in arrears is removed.
    if (online == 0 || COMMONDEV_GetDevInt(device, DEV_INT_ARREARS) != 0)
        running.DelDevice(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    else
        running.AddDevices(&device, 1);
}
