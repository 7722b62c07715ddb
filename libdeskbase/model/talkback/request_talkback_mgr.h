#pragma once
// The queue of talkback requests: terminals ask the operator for a voice
// talkback, the main program hands each request here, and the request window
// shows one row per device, newest request first.
//
// Each device has one entry with the times of its requests. New and renewed
// requests go to the front of the pending list; ExecRequestTimeOut moves the
// entries nobody answered within setting 158 (seconds) to the front of the
// timed-out list; a new request of a timed-out device brings its entry back.
// Rows: the pending entries first, then the timed-out ones.
//
// Only devices the device manager holds are queued, and when the device list
// changes (COMMONMGRDEV_UpdateDevInfo, FreeDevInfo) the entries of devices it
// no longer holds leave the queue: the operator is never asked to answer a
// device that is gone.
//
// Locks: the device manager's lock (InsertRequest), then the queue's lock,
// then the timed-out lock; an entry's own lock last and alone. A pointer
// that FindRequestFromIndex or FindRequestFromDevID gave stays valid until
// the next DeleteRequest or Clear, which the window calls on its own thread;
// entries that leave because their device went are kept aside until then.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/talkback/list_item_text.h"
#include "libdeskbase/model/talkback/request_info.h"
#include "libdeskbase/settings/static_object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DESKBASE_API CRequestTalkbackMgr {
public:
    CRequestTalkbackMgr();
    ~CRequestTalkbackMgr();
    CRequestTalkbackMgr(const CRequestTalkbackMgr&) = delete;
    CRequestTalkbackMgr& operator=(const CRequestTalkbackMgr&) = delete;

    // Records a request of the device now; nothing for a device the device
    // manager does not hold.
    void InsertRequest(int devId);
    CRequestInfo* FindRequestFromDevID(int devId);
    // Row below the pending count: that pending entry; from there on: the
    // timed-out entries; null for any other row.
    CRequestInfo* FindRequestFromIndex(int row);
    // Removes and deletes the entry of a row; an invalid row does nothing.
    void DeleteRequest(int row);
    // Moves overdue entries to the timed-out list, for at most budgetMs
    // milliseconds of the tick clock.
    void ExecRequestTimeOut(int budgetMs);
    void Clear();

    int GetRequestCount();
    int GetTimeOutCount();
    int GetAllCount();

    // Fills the text of one cell of the request list.
    void Getdispinfo(LVITEMW& item);

    // The prompt sound's tick and count, kept for the main program.
    uint32_t& GetWavPlayTime() { return m_dwWavPlayTime; }
    int& GetWavPlayCount() { return m_nWavPlayCount; }

    // Drops the entries of devices the device manager does not hold.
    void DropRequestsOfRemovedDevices();

    // The text of a cell of a row, as Getdispinfo gives it.
    std::wstring CellText(int row, int column);

private:
    void InsertRequestOfListedDevice(int devId); // device manager's lock held
    // Removes the entry from every list and the map; the caller owns it then.
    // Both locks held.
    std::unique_ptr<CRequestInfo> Detach(CRequestInfo* entry);
    void FreeRetired();

    CMutexLock m_lock; // guards the map, the pending list and the retired entries
    std::map<int, std::unique_ptr<CRequestInfo>> m_mapRequest;
    std::vector<CRequestInfo*> m_arrPending; // [0]: newest new or renewed request
    CMutexLock m_lockTimeOut;                // guards the timed-out list
    std::vector<CRequestInfo*> m_arrTimeOut; // [0]: most recently timed out
    uint32_t m_dwWavPlayTime = 0;
    int32_t m_nWavPlayCount = 0;
    // Entries whose device went, kept until DeleteRequest or Clear.
    std::vector<std::unique_ptr<CRequestInfo>> m_retired;
};

DESKBASE_STATIC_OBJECT(CRequestTalkbackMgr);

namespace deskbase {
// The queue's part in a change of the device list: drops the requests of
// the devices that left it.
DESKBASE_API void TalkbackDeviceListChanged();
} // namespace deskbase
