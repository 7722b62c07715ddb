// Exports of the device manager: handle checks and copy-out around
// deskbase::DeviceManager().
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_note.h"
#include "platform/code_page.h"

#include <vector>

using deskbase::DeviceManager;
using deskbase::HandleOf;
using deskbase::LiveDevice;

void COMMONMGRDEV_UpdateDevInfo(long* devices, int n)
{
    std::vector<CDevBase*> list;
    if (devices && n > 0) {
        list.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (CDevBase* dev = LiveDevice(devices[i]))
                list.push_back(dev);
    }
    DeviceManager().UpdateDevInfo(list.data(), static_cast<int>(list.size()));
    deskbase::TalkbackDeviceListChanged(); // requests of devices that left the list go too
}

int COMMONMGRDEV_FreeDevInfo()
{
    const int result = DeviceManager().FreeDevInfo();
    deskbase::TalkbackDeviceListChanged();
    return result;
}

long COMMONMGRDEV_FindDvsDeviceByID(int deviceId) { return HandleOf(DeviceManager().FindDvsDeviceByID(deviceId)); }

long COMMONMGRDEV_FindDvsDeviceByIDNO(const std::wstring& number)
{
    const std::string narrow = platform::WideToAnsi(number);
    return COMMONMGRDEV_FindDvsDeviceByIDNO(narrow.c_str());
}

long COMMONMGRDEV_FindDvsDeviceByIDNO(const char* number)
{
    static CVMgrDevice& devices = DeviceManager(); // built with the library, never replaced
    // The caller's next export takes this handle: when no object came or
    // went during the look-up, the device found is live (the manager
    // deletes a device only after its index stops finding it), and the
    // thread's note answers that check without the registry.
    const uint64_t changes = deskbase::LiveChanges();
    const long handle = HandleOf(devices.FindDvsDeviceByIDNO(number));
    if (handle)
        deskbase::NoteLiveSince(handle, deskbase::ObjKind::Device, changes);
    return handle;
}

int COMMONMGRDEV_IsMatchOnline(long dev, int online) { return CVMgrDevice::IsMatchOnline(LiveDevice(dev), online); }

int COMMONMGRDEV_IsMatchDevType(long dev, int devType)
{
    return CVMgrDevice::IsMatchDevType(LiveDevice(dev), devType);
}

int COMMONMGRDEV_IsMatchDevArrears(long dev, int arrears)
{
    return CVMgrDevice::IsMatchDevArrears(LiveDevice(dev), arrears);
}

int COMMONMGRDEV_IsMatchDev(long dev, int online, int devType, int arrears)
{
    return CVMgrDevice::IsMatchDev(LiveDevice(dev), online, devType, arrears);
}

int COMMONMGRDEV_GetAllDevMap(long** out, int& count, int online, int devType, int arrears)
{
    const std::vector<CDevBase*> devices = DeviceManager().GetAllDevMap(online, devType, arrears);
    std::vector<long> handles;
    handles.reserve(devices.size());
    for (const CDevBase* dev : devices)
        handles.push_back(HandleOf(dev));
    deskbase::CopyOutArray(handles, out, count);
    return count;
}

void COMMONMGRDEV_GetAllDev(_tagGPSDeviceIDNO** out, int& count)
{
    deskbase::CopyOutArray(DeviceManager().GetAllDev(), out, count);
}

void COMMONMGRDEV_GetAllDeviceStatus(int** out, int& count)
{
    deskbase::CopyOutArray(DeviceManager().GetAllDeviceStatus(), out, count);
}

void COMMONMGRDEV_GetStaticsInfo(int& total, int& online, int& lost, int& diskAlarm)
{
    DeviceManager().GetStaticsInfo(total, online, lost, diskAlarm);
}

void COMMONMGRDEV_OffLineDevAddreeParse() { DeviceManager().OffLineDevAddreeParse(); }

int COMMONMGRDEV_UpdateVehiRunningByIDNO(const _GPSVehicleState* st)
{
    // The manager reads at most the record's 32-byte number field.
    return st ? DeviceManager().UpdateRunningByIDNO(*st) : 0;
}
