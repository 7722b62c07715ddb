#pragma once
// One alarm history query: device numbers, alarm types, paging and a time
// range in, the alarm records, the paging result and the error code out.
#include "base/status_records.h"
#include "platform/win_types.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class CTaskAlarmQuery : public CTaskBase {
public:
    using DeviceSlot = std::array<char, 32>;
    using AlarmTypeItem = std::array<uint8_t, 28>;
    using PageInfo = std::array<uint8_t, 12>;

    CTaskAlarmQuery() : CTaskBase(0) {}
    ~CTaskAlarmQuery() override;

    // count slots of 32 bytes each.
    void SetDeviceIdnos(const char* slots, int count);
    // count items of 28 bytes each; the query kind becomes 3.
    void SetAlarmTypes(const void* items, int count);
    void SetPaging(int firstRow, int pageSize);
    void SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end);

    // Without alarm types the task fails at once, sending nothing.
    void Start() override;
    void Stop() override;

    std::vector<_tagGPSVehicleAlarm> GetAlarms() const;
    PageInfo GetPageInfo() const;
    int GetErrorCode() const { return m_errorCode.load(); }
    int GetQueryKind() const { return m_queryKind; }

    static void OnMessage(int kind, int code, void* user);
    static void OnAlarm(const _tagGPSVehicleAlarm* record, void* user);
    static void OnCount(const void* record, void* user);

private:
    int32_t m_firstRow = 0;
    int32_t m_pageSize = 0;
    std::vector<DeviceSlot> m_devices;
    std::vector<AlarmTypeItem> m_types;
    int32_t m_queryKind = 0;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    std::atomic<int32_t> m_errorCode{0};
    mutable std::mutex m_resultLock;
    std::vector<_tagGPSVehicleAlarm> m_alarms;
    PageInfo m_pageInfo{};
    void* m_handle = nullptr;
};
