#pragma once
// What the last update of the vehicle manager changed, for the device tree.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One change (8 bytes, handed to callers).
struct _tagChangeInfo_S {
    uint32_t uiFlags; // kind and change bits below
    int32_t nID;      // vehicle or group id
};
static_assert(sizeof(_tagChangeInfo_S) == 8);
static_assert(offsetof(_tagChangeInfo_S, nID) == 4);

enum EChangeFlags : uint32_t {
    CHANGE_GROUP = 0x1,
    CHANGE_VEHICLE = 0x2,
    CHANGE_REMOVED = 0x10,
    CHANGE_ADDED = 0x20,
    CHANGE_NAME = 0x40,    // group name or vehicle tree label
    CHANGE_CHANNEL = 0x80, // channel count or a channel name
    CHANGE_GROUP_ID = 0x100,
};

// Status of the change list: 0 the records are complete; 1 first load; 2 a
// held group is missing; 3 a group changed its parent, or a new group's
// parent is not held. Anything but 0 tells the caller to rebuild.
enum EChangeStatus { CHANGE_STATUS_COMPLETE = 0, CHANGE_STATUS_FIRST = 1, CHANGE_STATUS_GROUP_GONE = 2,
                     CHANGE_STATUS_GROUP_MOVED = 3 };

class DESKBASE_API CVehiChangeRecorder {
public:
    CVehiChangeRecorder() = default;
    virtual ~CVehiChangeRecorder() = default;
    CVehiChangeRecorder(const CVehiChangeRecorder&) = delete;
    CVehiChangeRecorder& operator=(const CVehiChangeRecorder&) = delete;

    void Reset();                 // status 0, no records
    void SetStatus(int status);
    int GetStatus();
    void Add(uint32_t flags, int32_t id);
    // False when the status is not 0; else true with a copy of the records.
    bool Get(std::vector<_tagChangeInfo_S>& records);

private:
    CMutexLock m_lock;
    int m_nStatus = CHANGE_STATUS_COMPLETE;
    std::vector<_tagChangeInfo_S> m_records;
};
