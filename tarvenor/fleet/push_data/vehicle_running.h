#pragma once
// The client end of the server's running-state subscription: the set of
// devices whose pushed positions the operator wants, handed to the server
// link library, and every pushed record applied to the device and vehicle
// model on the library's thread; a vehicle followed on the map is moved the
// moment its record arrives.
//
// The device set is changed and read on the main thread only; the callbacks
// neither read it nor take its lock. They reach the model through its own
// locks and the map pane through the real-time list's row lock.
#include "base/mutex_lock.h"
#include "base/status_records.h"
#include "controls/skin/static_object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

class CRealVehiData;
class IEventPaneLink;

class CVehicleRunning : public CStaticObject<CVehicleRunning> {
public:
    static constexpr int kRefreshBudgetMs = 200;

    // The process-wide one is GetInstance(); tests make their own, each
    // with the real-time list it follows on the map (null: the process's).
    explicit CVehicleRunning(CRealVehiData* list = nullptr);
    virtual ~CVehicleRunning(); // DelAllDevice, then Close

    // 1 when already open; else opens, sets the callbacks (the extended
    // state one on generation-7 servers only) and starts: the start's result.
    int Open();
    // 1 when closed already; else clears the callbacks, stops, closes: 0.
    int Close();
    // Opens first when closed; 0 when the id was added, else 1 (present
    // already, or the subscription did not open).
    int AddDevice(int deviceId, const char* deviceIdno);
    // AddDevice for each device handle of the model.
    void AddDevices(const long* devices, int count);
    // 0 when removed; 1 when closed or absent.
    int DelDevice(int deviceId);
    void DelAllDevice();
    int HasDevice(int deviceId) const;
    std::map<int, int> GetDevices() const;
    bool IsOpen() const { return m_handle != nullptr; }

    // The event pane's refresh pass, under the lock, over the device set.
    void RefreshRunningRows(IEventPaneLink& eventPane);

    // Copy of setting 138, taken when the subscription is first built.
    void SetMapFollow(int flag);
    int GetMapFollow() const { return m_mapFollow.load(); }

    // Running records handed to the subscription since it was made.
    uint64_t GetRecordCount() const { return m_records.load(std::memory_order_relaxed); }

    // The library's callbacks (its thread); user is the object.
    static void OnRunningRaw(const _GPSVehicleState* record, void* user);
    static void OnStateExData(const _tagVehiStateExData* record, void* user);

private:
    void OnRunning(const _GPSVehicleState& record);
    void OnStateEx(const _tagVehiStateExData& record);
    CRealVehiData& List() const;

    void* m_handle = nullptr; // main thread
    mutable CMutexLock m_lock;
    std::map<int, int> m_devices;
    std::atomic<int> m_mapFollow{0};
    std::atomic<uint64_t> m_records{0};
    CRealVehiData* m_list;
};

// The main window's step for an online or offline report of a device, and
// for the main device of a vehicle whose devices changed: a device that is
// offline (online 0) or in arrears leaves the subscription, another joins it.
void UpdateRunningDevice(CVehicleRunning& running, long device, int online);
