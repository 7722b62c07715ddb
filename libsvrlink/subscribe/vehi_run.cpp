#include "libsvrlink/subscribe/vehi_run.h"

#include <cstring>

CIVRVehiRun::CIVRVehiRun() : CSubscribeBase(SUBSLINK_KIND_RUNNING) {}

CIVRVehiRun::~CIVRVehiRun()
{
    StopVRChan();
    CloseSubscribe();
}

void CIVRVehiRun::SetRunningCB(void* user, VRRunningCB fn)
{
    m_runningUser = user;
    m_runningFn = fn;
}

void CIVRVehiRun::SetStateExDataCB(void* user, VRStateExDataCB fn)
{
    m_stateExUser = user;
    m_stateExFn = fn;
}

int CIVRVehiRun::AddDevice(int devNumber, const char* devIdno)
{
    CAutoLock lock(&m_lock);
    if (m_devices.count(devNumber) != 0)
        return 1;
    _tagSubsDevice entry{};
    if (devIdno != nullptr)
        std::strncpy(entry.szDevIDNO, devIdno, sizeof(entry.szDevIDNO) - 1);
    m_devices.emplace(devNumber, entry);
    m_listChanged = true;
    return 0;
}

int CIVRVehiRun::DelDevice(int devNumber)
{
    CAutoLock lock(&m_lock);
    if (m_devices.erase(devNumber) == 0)
        return 1;
    m_listChanged = true;
    return 0;
}

int CIVRVehiRun::StartVRChan()
{
    if (m_thread.IsThreadRunning())
        return 1;
    SUBSLINK_StartWork(m_handle);
    m_thread.StartThread(&CIVRVehiRun::SyncThread, this);
    return 0;
}

int CIVRVehiRun::StopVRChan()
{
    if (!m_thread.IsThreadRunning())
        return 1;
    m_thread.StopThread(-1);
    SUBSLINK_StopWork(m_handle);
    return 0;
}

uint32_t CIVRVehiRun::SyncThread(void* self)
{
    auto* run = static_cast<CIVRVehiRun*>(self);
    do {
        run->SyncDevices();
    } while (!run->m_thread.WaitStop(kSyncMs));
    return 0;
}

void CIVRVehiRun::SyncDevices()
{
    CAutoLock lock(&m_lock);
    if (!m_listChanged)
        return;
    if (m_devices.empty()) {
        SUBSLINK_SetSubsDevice(m_handle, nullptr, 0);
    } else {
        SUBSLINK_DEVICE* buffer = nullptr;
        const int count = static_cast<int>(m_devices.size());
        if (SUBSLINK_CreateDevInfo(m_handle, &buffer, count) != 0 || buffer == nullptr)
            return; // no buffer: the list stays changed and goes with the next pass
        int i = 0;
        for (const auto& [number, entry] : m_devices)
            std::memcpy(&buffer[i++], &entry, sizeof(entry));
        SUBSLINK_SetSubsDevice(m_handle, buffer, count);
    }
    m_listChanged = false;
}

void CIVRVehiRun::OnSubsData(int /*value1*/, const uint8_t* record, int length, int /*value4*/)
{
    if (record == nullptr)
        return;
    if (length == static_cast<int>(sizeof(_GPSVehicleState))) {
        if (m_runningFn != nullptr)
            m_runningFn(reinterpret_cast<const _GPSVehicleState*>(record), m_runningUser);
    } else if (length == static_cast<int>(sizeof(_tagVehiStateExData))) {
        if (m_stateExFn != nullptr)
            m_stateExFn(reinterpret_cast<const _tagVehiStateExData*>(record), m_stateExUser);
    }
}
