#include "libdeskbase/model/managers/vmgr_device.h"

#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/live_registry.h"
#include "platform/code_page.h"

#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace {

// The relation record's number field is 32 bytes and need not be
// terminated; pushed records carry the same field.
constexpr size_t kIDNOField = sizeof(_GPSVehicleState::szDevIDNO);
static_assert(kIDNOField == sizeof(_tagGPSVehiDevRelation::szDevIDNO));

std::string_view DeviceIDNO(CDevBase* dev) { return dev->IDNOView(); }

using deskbase::CopyDevice;
using deskbase::DevicePtr;

} // namespace

CVMgrDevice::CVMgrDevice() = default;

CVMgrDevice::~CVMgrDevice() { FreeDevInfo(); }

void CVMgrDevice::UpdateDevInfo(CDevBase* const* devices, int count)
{
    std::map<int, CDevBase*> incoming;
    if (devices)
        for (int i = 0; i < count; ++i)
            if (CDevBase* dev = devices[i])
                incoming.emplace(dev->GetDevInt(DEV_INT_ID), dev); // the first of an id stays

    CExclusiveAutoLock lock(m_lock);
    // Devices that go are deleted only once the new number index is in
    // place: a look-up by number, which does not wait for the update, finds
    // live devices only, and a device it finds while no object came or went
    // is live (COMMONMGRDEV_FindDvsDeviceByIDNO notes it so).
    std::vector<CDevBase*> gone;
    m_mapDevByID.EraseWhere([&](const auto& entry) {
        if (incoming.count(entry.first))
            return false;
        gone.push_back(entry.second);
        return true;
    });

    std::vector<std::pair<int, CDevBase*>> added;
    for (const auto& [id, source] : incoming) {
        CDevBase* dev = m_mapDevByID.Find(id);
        if (!dev) {
            if (DevicePtr copy = CopyDevice(source))
                added.emplace_back(id, copy.release());
            continue;
        }
        if (dev == source)
            continue; // handed its own device back: nothing to take
        // Updated in place: the object (and its kind) stays.
        dev->ShareRelationOf(*source);
        _GPSVehicleState running{};
        source->CopyVehiRunning(running);
        dev->UpdateVehiRunning(&running, 1);
        dev->SetOnline(source->GetOnline());
    }
    m_mapDevByID.Merge(std::move(added));
    RebuildNumberIndex();
    for (CDevBase* dev : gone)
        delete dev;
}

void CVMgrDevice::RebuildNumberIndex()
{
    std::vector<std::pair<std::string_view, CDevBase*>> numbers;
    numbers.reserve(m_mapDevByID.size());
    for (const auto& [id, dev] : m_mapDevByID)
        numbers.emplace_back(DeviceIDNO(dev), dev);
    m_mapDevByIDNO.Assign(numbers); // in id order: the lower id keeps a shared number
}

int CVMgrDevice::FreeDevInfo()
{
    CExclusiveAutoLock lock(m_lock);
    m_mapDevByIDNO.clear();
    for (const auto& [id, dev] : m_mapDevByID)
        delete dev;
    m_mapDevByID.clear();
    return 1;
}

CDevBase* CVMgrDevice::FindDvsDeviceByID(int id)
{
    CSharedAutoLock lock(m_lock);
    return m_mapDevByID.Find(id);
}

CDevBase* CVMgrDevice::FindDvsDeviceByIDNO(const wchar_t* idno)
{
    if (!idno)
        return nullptr;
    const std::string narrow = platform::WideToAnsi(idno);
    return FindDvsDeviceByIDNO(narrow.c_str());
}

int CVMgrDevice::UpdateRunningByIDNO(const _GPSVehicleState& rec)
{
    // Held shared: an update must not delete the device while it changes.
    CSharedAutoLock lock(m_lock);
    CDevBase* dev = m_mapDevByIDNO.FindField(rec.szDevIDNO, kIDNOField);
    return dev && dev->UpdateVehiRunning(&rec, 1) ? 1 : 0;
}

int CVMgrDevice::IsMatchOnline(CDevBase* dev, int online)
{
    if (!dev)
        return 0;
    const bool on = dev->GetDevInt(DEV_INT_ONLINE) != 0;
    return ((on && (online & 0x1)) || (!on && (online & 0x10))) ? 1 : 0;
}

int CVMgrDevice::IsMatchDevType(CDevBase* dev, int devType)
{
    if (!dev)
        return 0;
    switch (dev->GetDevInt(DEV_INT_TYPE)) {
    case DEV_TYPE_VORU: return (devType & 0x1) ? 1 : 0;
    case DEV_TYPE_DVS: return (devType & 0x10) ? 1 : 0;
    case DEV_TYPE_MOBILE: return (devType & 0x100) ? 1 : 0;
    case DEV_TYPE_WIFI: return (devType & 0x1000) ? 1 : 0;
    default: return 0;
    }
}

int CVMgrDevice::IsMatchDevArrears(CDevBase* dev, int arrears)
{
    if (!dev)
        return 0;
    return (arrears & dev->GetDevInt(DEV_INT_COST_STATE)) ? 1 : 0;
}

int CVMgrDevice::IsMatchDev(CDevBase* dev, int online, int devType, int arrears)
{
    return (IsMatchOnline(dev, online) && IsMatchDevType(dev, devType) && IsMatchDevArrears(dev, arrears)) ? 1
                                                                                                          : 0;
}

std::vector<CDevBase*> CVMgrDevice::GetAllDevMap(int online, int devType, int arrears)
{
    std::vector<CDevBase*> result;
    CSharedAutoLock lock(m_lock);
    for (const auto& [id, dev] : m_mapDevByID)
        if (IsMatchDev(dev, online, devType, arrears))
            result.push_back(dev);
    return result;
}

std::vector<_tagGPSDeviceIDNO> CVMgrDevice::GetAllDev()
{
    std::vector<_tagGPSDeviceIDNO> result;
    CSharedAutoLock lock(m_lock);
    result.reserve(m_mapDevByID.size());
    for (const auto& [id, dev] : m_mapDevByID) {
        _tagGPSDeviceIDNO item{};
        const std::string_view idno = DeviceIDNO(dev);
        std::memcpy(item.szIDNO, idno.data(), std::min(idno.size(), sizeof(item.szIDNO) - 1));
        result.push_back(item);
    }
    return result;
}

std::vector<int> CVMgrDevice::GetAllDeviceStatus()
{
    std::vector<int> result;
    CSharedAutoLock lock(m_lock);
    result.reserve(m_mapDevByID.size());
    for (const auto& [id, dev] : m_mapDevByID)
        result.push_back(id);
    return result;
}

void CVMgrDevice::GetStaticsInfo(int& total, int& online, int& lost, int& diskAlarm)
{
    total = online = lost = diskAlarm = 0;
    CSharedAutoLock lock(m_lock);
    for (const auto& [id, dev] : m_mapDevByID) {
        ++total;
        if (dev->GetDevInt(DEV_INT_ONLINE))
            ++online;
        else if (dev->GetDevInt(DEV_INT_LOST))
            ++lost;
        std::wstring text;
        if (dev->IsDiskAlarm(text) && !text.empty())
            ++diskAlarm;
    }
}

void CVMgrDevice::OffLineDevAddreeParse()
{
    // The lock stays held through the lookups, so an update cannot delete a
    // device while its lookup starts.
    CSharedAutoLock lock(m_lock);
    for (CDevBase* dev : GetAllDevMap(0x10, 0x1111, 0x11))
        dev->ParseCurGPS();
}

bool CVMgrDevice::HoldsDevice(const CDevBase* dev)
{
    if (!dev)
        return false;
    CSharedAutoLock lock(m_lock);
    // Only a live device may be asked its id; the manager's own cannot go
    // while the lock is held.
    if (!deskbase::IsLive(reinterpret_cast<long>(dev), deskbase::ObjKind::Device))
        return false;
    return m_mapDevByID.Find(const_cast<CDevBase*>(dev)->GetDevInt(DEV_INT_ID)) == dev;
}

bool CVMgrDevice::RunLocked(const std::function<void()>& work)
{
    if (!work)
        return false;
    CExclusiveAutoLock lock(m_lock);
    work();
    return true;
}

bool CVMgrDevice::RunShared(const std::function<void()>& work)
{
    if (!work)
        return false;
    CSharedAutoLock lock(m_lock);
    work();
    return true;
}

namespace deskbase {

bool WithDeviceManagerLock(const std::function<void()>& work) { return DeviceManager().RunLocked(work); }

bool WithDeviceManagerShared(const std::function<void()>& work) { return DeviceManager().RunShared(work); }

} // namespace deskbase
