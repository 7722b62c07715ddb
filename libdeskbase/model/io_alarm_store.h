#pragma once
// The I/O alarm-status store: per vehicle and input, the device time of the
// last alarm-status report the server sent. The input texts ask it whether
// an input has stayed silent longer than setting 201 (hours) while the
// feature (setting 200) is on. Reports arrive on the server link's thread,
// questions on the windows' threads; one lock makes each atomic.
#include "base/mutex_lock.h"
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "platform/win_types.h"

#include <cstdint>
#include <map>

class DESKBASE_API CJuxaIOStatusStore {
public:
    CJuxaIOStatusStore() = default;
    virtual ~CJuxaIOStatusStore() = default;
    CJuxaIOStatusStore(const CJuxaIOStatusStore&) = delete;
    CJuxaIOStatusStore& operator=(const CJuxaIOStatusStore&) = delete;

    // Key: vehicle id bits 0-27 in bits 0-27, input number bits 0-3 in 28-31.
    static uint32_t MakeKey(unsigned id, unsigned type) { return (id & 0x0FFFFFFFu) | ((type & 0xFu) << 28); }

    // Sets (adds or replaces) the entry of the vehicle and input.
    void UpdateAlarmStatus(unsigned id, unsigned type, _tagGPSTime time);
    // 1 when the feature is on, a time-out is set and the last report is
    // more than the time-out old; 0 otherwise, and for a report whose time
    // is no calendar date.
    int IsIOStatusTimeOut(unsigned id, unsigned type);

    // A time the caller keeps here; the store never reads it.
    void SetUpdateTime(const SYSTEMTIME& time) { m_updateTime = time; }
    SYSTEMTIME GetUpdateTime() const { return m_updateTime; }

private:
    SYSTEMTIME m_updateTime{};
    std::map<uint32_t, uint32_t> m_reports; // key -> packed device time
    CMutexLock m_lock;                      // guards m_reports
};

namespace deskbase {
// The library's one store (built with the process-wide objects).
DESKBASE_API CJuxaIOStatusStore& JuxaIOStatusStore();
} // namespace deskbase
