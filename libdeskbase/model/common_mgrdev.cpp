// Exports of the device manager: handle checks and copy-out around
// deskbase::DeviceManager().
#include "libdeskbase/model/common_mgrdev.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_registry.h"
#include "platform/code_page.h"

#include <vector>

namespace {

CVMgrDevice& Manager() { return deskbase::DeviceManager(); }

// The device of a handle, null for 0 or anything that is not a live device.
CDevBase* LiveDevice(long handle)
{
    if (handle == 0 || !deskbase::IsLive(handle, deskbase::ObjKind::Device))
        return nullptr;
    return reinterpret_cast<CDevBase*>(handle);
}

long Handle(const CDevBase* dev) { return reinterpret_cast<long>(dev); }

} // namespace

void COMMONMGRDEV_UpdateDevInfo(long* devices, int n)
{
    std::vector<CDevBase*> list;
    if (devices && n > 0) {
        list.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (CDevBase* dev = LiveDevice(devices[i]))
                list.push_back(dev);
    }
    Manager().UpdateDevInfo(list.data(), static_cast<int>(list.size()));
}

int COMMONMGRDEV_FreeDevInfo() { return Manager().FreeDevInfo(); }

long COMMONMGRDEV_FindDvsDeviceByID(int deviceId) { return Handle(Manager().FindDvsDeviceByID(deviceId)); }

long COMMONMGRDEV_FindDvsDeviceByIDNO(const std::wstring& number)
{
    const std::string narrow = platform::WideToAnsi(number);
    return Handle(Manager().FindDvsDeviceByIDNO(narrow.c_str()));
}

long COMMONMGRDEV_FindDvsDeviceByIDNO(const char* number) { return Handle(Manager().FindDvsDeviceByIDNO(number)); }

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
    const std::vector<CDevBase*> devices = Manager().GetAllDevMap(online, devType, arrears);
    std::vector<long> handles;
    handles.reserve(devices.size());
    for (const CDevBase* dev : devices)
        handles.push_back(Handle(dev));
    deskbase::CopyOutArray(handles, out, count);
    return count;
}

void COMMONMGRDEV_GetAllDev(_tagGPSDeviceIDNO** out, int& count)
{
    deskbase::CopyOutArray(Manager().GetAllDev(), out, count);
}

void COMMONMGRDEV_GetAllDeviceStatus(int** out, int& count)
{
    deskbase::CopyOutArray(Manager().GetAllDeviceStatus(), out, count);
}

void COMMONMGRDEV_GetStaticsInfo(int& total, int& online, int& lost, int& diskAlarm)
{
    Manager().GetStaticsInfo(total, online, lost, diskAlarm);
}

void COMMONMGRDEV_OffLineDevAddreeParse() { Manager().OffLineDevAddreeParse(); }

int COMMONMGRDEV_UpdateVehiRunningByIDNO(const _GPSVehicleState* st)
{
    // The manager reads at most the record's 32-byte number field.
    return st ? Manager().UpdateRunningByIDNO(*st) : 0;
}
