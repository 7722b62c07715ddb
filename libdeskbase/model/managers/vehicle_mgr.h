#pragma once
// The registry of the operator's fleet: all vehicles (with their own device
// copies) and groups, kept up to date in place from the caller's temporary
// model, with the change list of the last update, the lookups, and the
// lists, searches and counters over them. It answers the devices' questions
// about their vehicle (IDevVehicleLink).
//
// Locks, always taken in this order: main (vehicle maps, group map), then
// device index, vehicle set, group tree, change list; then a vehicle's own.
// The main lock is a re-entrant reader-writer lock: lookups, lists, searches,
// counters and pushes hold it shared and do not wait for each other; an
// update holds it exclusive, so nothing a reader or a push uses is deleted
// under it.
//
// The fleet-sized indexes are sorted vectors (flat_index.h): an update
// gathers what it adds and merges it in one pass, and builds the device
// indexes afresh from the vehicles it leaves.
#include "base/mutex_lock.h"
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/managers/change_recorder.h"
#include "libdeskbase/model/device/dev_vehicle_link.h"
#include "libdeskbase/model/managers/flat_index.h"
#include "libdeskbase/model/managers/shared_lock.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CDevBase;
class CDevGroup;
class CVehicleBase;
struct _tagGPSDeviceIDNO;

class DESKBASE_API CVehicleBaseMgr : public IDevVehicleLink {
public:
    CVehicleBaseMgr();  // installs itself as the devices' vehicle link
    ~CVehicleBaseMgr() override;
    CVehicleBaseMgr(const CVehicleBaseMgr&) = delete;
    CVehicleBaseMgr& operator=(const CVehicleBaseMgr&) = delete;

    // Update (the caller's objects stay the caller's).
    void UpdateVehiInfo(CVehicleBase* const* vehicles, int nVehicles, CDevGroup* const* groups, int nGroups);
    // False when the change list is not complete; else its records.
    bool GetChangeInfo(std::vector<_tagChangeInfo_S>& records);
    // Vehicles of the last updates that were skipped for a number another
    // vehicle already has.
    int GetDuplicateCount();

    // Lookups.
    CVehicleBase* FindDvsDeviceByID(int vehicleId);
    CVehicleBase* FindDvsDeviceByIDNO(const char* vehicleIdno);
    CDevGroup* FindDvsGroupByID(int groupId);
    int CheckGroupID(int groupId);
    CDevGroup* FindCompanyGroupByID(int groupId); // a cycle ends the walk with null
    CVehicleBase* FindVehicleFromDev(const char* devIdno);
    CVehicleBase* FindVechicleFromDevID(int devId);
    CDevBase* FindDevByVehicleIDNO(const char* vehicleIdno);
    CDevBase* FindDevByVehicleID(int vehicleId);
    CVehicleBase* FindDevByName(const std::wstring& name);
    CVehicleBase* FindDevByNameAndPlate(const std::wstring& label);
    // vehicle when the manager holds it, else null.
    CVehicleBase* CheckVehiclePoint(const CVehicleBase* vehicle);

    // A pushed record: the vehicle carrying its device is found and updated
    // under the main lock held shared, so a concurrent update cannot delete
    // it while lists and searches go on. 1 when a device of that vehicle
    // took the record. gps, when not null, is then stored as the vehicle's
    // position (the caller's converted copy).
    int UpdateRunningByDevIDNO(const _GPSVehicleState& rec, const _tagGPSVehicleGps* gps);
    // Runs work under the main lock held exclusive, as an update holds it.
    void RunLocked(const std::function<void()>& work);
    // Runs work under the main lock held shared, as pushes and lists hold
    // it: no update runs meanwhile, lists and other pushes do. work must not
    // update the manager.
    void RunShared(const std::function<void()>& work);

    // Files a vehicle of the manager under the node of the group it has now,
    // after its group id changed outside an update (COMMONVEHICLE_SetGroup,
    // a device-information change, a new record). Nothing for a vehicle that
    // is not the manager's or whose group did not change.
    void FollowGroup(CVehicleBase* vehicle);
    // The group node a vehicle of the manager is filed under; false for a
    // vehicle that is not the manager's (for tests).
    bool GetFiledGroup(CVehicleBase* vehicle, int& groupId);

    // Lists, searches and counters (filters: online, device type, fee).
    std::vector<CVehicleBase*> GetAllDevMap(int limit, int online, int devType, int arrears);
    std::vector<CVehicleBase*> GetGroupDev(int groupId, int online, int devType, int arrears);
    std::vector<CVehicleBase*> GetGroupAllDev(int groupId, int online, int devType, int arrears);
    std::vector<CDevGroup*> GetGroup();
    std::vector<CVehicleBase*> SearchDevice(const std::wstring& text, int limit);
    std::vector<CVehicleBase*> SearchDevice(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                                           const std::wstring& d, const std::wstring& e, int limit);
    std::vector<_tagGPSDeviceIDNO> GetAllDev();
    int GetCount(int kind);
    int GetCount(int groupId, int kind);
    void GetStaticsInfoEx(int& total, int& online, int& lost, int& diskAlarm, int& kind1, int& kind2);
    static int IsMatchFilter(CVehicleBase* vehicle, int online, int devType, int arrears);

    // IDevVehicleLink.
    bool GetVehicleName(const char* vehicleKey, std::wstring& name) override;
    bool GetMainDeviceCounts(const char* vehicleKey, int& chnCount, int& ioInCount) override;
    bool GetChnName(const char* vehicleKey, int index, std::wstring& name) override;
    bool GetIOInName(const char* vehicleKey, int index, std::wstring& name) override;

private:
    struct GroupNode {
        deskbase::FlatIndex<int, CVehicleBase*> vehicles; // by vehicle id
        std::set<int> children;                           // child group ids
    };

    // Update steps (vehicle_mgr.cpp); main lock held.
    void RecordGroupChanges(const std::map<int, CDevGroup*>& incoming);
    void RecordVehicleChanges(const std::map<int, CVehicleBase*>& incoming);
    void EnterGroupTree(int groupId, int parentId);
    CDevGroup* FindCompanyGroupLocked(int groupId); // main lock held
    bool CompanyGroupStep(int start, int& id, std::set<int>& seen, CDevGroup*& found);
    bool IsBelowLocked(int id, int top) const;
    bool IsLinked(int groupId, int parentId);
    void RemoveFromGroupNode(CVehicleBase* vehicle);
    void AddToGroupNode(CVehicleBase* vehicle);
    GroupNode* FiledNodeLocked(CVehicleBase* vehicle, int id, int group, int* filedGroup);
    void RemoveVehicles(const std::vector<CVehicleBase*>& removed);
    void RebuildDeviceIndexes();
    CVehicleBase* FindByIDNOLocked(const std::string& key) const; // with the update's additions
    CVehicleBase* AddVehicleCopy(CVehicleBase* in);
    void UpdateHeldVehicle(CVehicleBase* held, CVehicleBase* in);
    void RekeyVehicle(CVehicleBase* held, const std::string& key);
    void ReplaceDevices(CVehicleBase* held, const std::vector<CDevBase*>& incoming);
    CVehicleBase* LinkVehicle(const char* vehicleKey);

    CSharedMutexLock m_lock;   // main
    CMutexLock m_devIndexLock; // device indexes
    CMutexLock m_vehicleSetLock;
    CMutexLock m_groupTreeLock;
    deskbase::FlatIndex<std::string, CVehicleBase*> m_mapByIDNO; // owning
    deskbase::FlatIndex<int, CVehicleBase*> m_mapByID;
    std::map<int, CDevGroup*> m_mapGroup;                         // owning
    deskbase::FlatIndex<std::string, CVehicleBase*> m_mapDevIDNO; // device number -> vehicle
    deskbase::FlatIndex<int, CVehicleBase*> m_mapDevID;           // device id -> vehicle
    deskbase::FlatSet<const CVehicleBase*> m_setVehicle;
    std::map<int, GroupNode> m_groupTree;
    // Vehicles an update has added so far by number, merged into
    // m_mapByIDNO at its end (main lock held exclusive).
    std::unordered_map<std::string, CVehicleBase*> m_addedByIDNO;
    int m_nDuplicates = 0;
};

namespace deskbase {
// The library's vehicle and group manager and change list (built while the
// library loads).
DESKBASE_API CVehicleBaseMgr& VehicleManager();
DESKBASE_API CVehiChangeRecorder& ChangeRecorder();
// Runs work under the vehicle manager's main lock held exclusive (no update,
// list, search or push runs meanwhile).
DESKBASE_API void WithVehicleManagerLock(const std::function<void()>& work);
// Runs work under the vehicle manager's main lock held shared: no update of
// the manager can delete a vehicle meanwhile, while lists, searches and other
// pushes go on. The push exports run their work so.
DESKBASE_API void WithVehicleManagerShared(const std::function<void()>& work);
// The same for work with a result.
template <class Work>
auto SharedWithVehicleManager(Work&& work) -> decltype(work())
{
    decltype(work()) result{};
    WithVehicleManagerShared([&] { result = work(); });
    return result;
}
} // namespace deskbase
