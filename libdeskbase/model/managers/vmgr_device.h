#pragma once
// The registry of all the operator's devices, independent of their vehicles.
// It keeps its own copies of the devices handed to UpdateDevInfo, finds them
// by id and by number, lists and counts them. The manager's lock, a
// re-entrant reader-writer lock, guards the copies and the id index: lookups,
// lists, counters and pushes hold it shared (they do not wait for each other)
// and updates hold it exclusive. The number index, which every pushed record
// and alarm asks, is a hash index read without a lock, so that a look-up by
// number costs no lock round trip. Both indexes are rebuilt in one pass by
// every update.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/managers/flat_index.h"
#include "libdeskbase/model/managers/number_index.h"
#include "libdeskbase/model/managers/shared_lock.h"

#include <functional>
#include <string>
#include <vector>

class CDevBase;

// A device number of at most 31 characters, terminated (32 bytes).
struct _tagGPSDeviceIDNO {
    char szIDNO[32];
};
static_assert(sizeof(_tagGPSDeviceIDNO) == 32);

class DESKBASE_API CVMgrDevice {
public:
    CVMgrDevice();
    virtual ~CVMgrDevice();
    CVMgrDevice(const CVMgrDevice&) = delete;
    CVMgrDevice& operator=(const CVMgrDevice&) = delete;

    // Brings the copies up to date from the caller's devices (null entries
    // skipped; of two with one id the first wins). No devices: empties it.
    void UpdateDevInfo(CDevBase* const* devices, int count);
    int FreeDevInfo();

    CDevBase* FindDvsDeviceByID(int id);
    // No lock: the index is read while an update rebuilds it, and an update
    // deletes the devices that go only once the index without them is in
    // place. Reads one byte past the longest number: a longer text finds
    // nothing. Inline: every pushed record and alarm step asks it.
    __attribute__((always_inline)) CDevBase* FindDvsDeviceByIDNO(const char* idno)
    {
        return m_mapDevByIDNO.FindField(idno, deskbase::NumberIndex<CDevBase*>::kMaxKey + 1);
    }
    CDevBase* FindDvsDeviceByIDNO(const wchar_t* idno);

    // Finds the device of the record's number and hands it the record (only
    // a newer one is taken), all under the manager's lock held shared, so a
    // concurrent update cannot delete the device meanwhile while lists go
    // on. 1 when the device took it.
    int UpdateRunningByIDNO(const _GPSVehicleState& rec);

    static int IsMatchOnline(CDevBase* dev, int online);
    static int IsMatchDevType(CDevBase* dev, int devType);
    static int IsMatchDevArrears(CDevBase* dev, int arrears);
    static int IsMatchDev(CDevBase* dev, int online, int devType, int arrears);

    std::vector<CDevBase*> GetAllDevMap(int online, int devType, int arrears);
    std::vector<_tagGPSDeviceIDNO> GetAllDev();
    std::vector<int> GetAllDeviceStatus();
    void GetStaticsInfo(int& total, int& online, int& lost, int& diskAlarm);
    void OffLineDevAddreeParse();

    // True when `dev` is one of this manager's devices.
    bool HoldsDevice(const CDevBase* dev);

    // Runs work under the manager's lock held exclusive, as an update holds
    // it (re-entrant: work may call the manager). False when work is empty.
    bool RunLocked(const std::function<void()>& work);
    // Runs work under the manager's lock held shared, as pushes and lists
    // hold it: no update runs meanwhile. work may call the manager's lookups
    // and lists, never its updates. False when work is empty.
    bool RunShared(const std::function<void()>& work);

private:
    // Builds the number index from the copies and puts it in place; the
    // manager's lock held exclusive.
    void RebuildNumberIndex();

    CSharedMutexLock m_lock;
    deskbase::FlatIndex<int, CDevBase*> m_mapDevByID; // owning
    // Rebuilt with m_lock held exclusive; read without a lock.
    deskbase::NumberIndex<CDevBase*> m_mapDevByIDNO;
};

namespace deskbase {
// The library's device manager (built while the library loads).
DESKBASE_API CVMgrDevice& DeviceManager();
// Runs work under the library's device manager's lock held exclusive. False
// when work is empty.
DESKBASE_API bool WithDeviceManagerLock(const std::function<void()>& work);
// Runs work under the library's device manager's lock held shared: a
// device's status update must not race the manager deleting it, but need not
// wait for lists and counters. False when work is empty.
DESKBASE_API bool WithDeviceManagerShared(const std::function<void()>& work);
} // namespace deskbase
