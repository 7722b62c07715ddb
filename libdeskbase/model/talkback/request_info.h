#pragma once
// One device's talkback request entry: the device, whether the entry waits
// in the timed-out list, and the time of every request, oldest first.
// Made and deleted by CRequestTalkbackMgr only.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CRequestTalkbackMgr;

class DESKBASE_API CRequestInfo {
public:
    ~CRequestInfo() = default;
    CRequestInfo(const CRequestInfo&) = delete;
    CRequestInfo& operator=(const CRequestInfo&) = delete;

    int GetDevID() const { return m_nDevID; }
    // 1 while the entry is in the timed-out list.
    int IsTimeOut() const { return m_bTimeOut.load(); }

    // Adds now (seconds since 1970, UTC) as a request time.
    void AddRequestTime();
    // The last request time, 0 when there is none.
    int64_t GetLastRequestTime();
    int GetRequestCount();

private:
    friend class CRequestTalkbackMgr;
    explicit CRequestInfo(int devId) : m_nDevID(devId) {}
    void SetTimeOut(bool on) { m_bTimeOut.store(on ? 1 : 0); }

    const int32_t m_nDevID;
    std::atomic<int32_t> m_bTimeOut{0};
    CMutexLock m_lock; // guards the times
    std::vector<int64_t> m_times;
};
