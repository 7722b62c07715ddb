#pragma once
// The check-post query of the event pane: every 748-byte record of the time
// range, handed over as 1008-byte check-post entries when the query ends
// (only when the paging result counts records and some arrived).
#include "platform/win_types.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class CTaskCheckPost : public CTaskBase {
public:
    using Record = std::array<uint8_t, 748>;
    using Entry = std::array<uint8_t, 1008>;
    using PageInfo = std::array<uint8_t, 12>;
    // Takes each entry (the check-post list owns it from then on); called on
    // the library's thread.
    using Handover = std::function<void(std::unique_ptr<Entry> entry)>;

    explicit CTaskCheckPost(Handover handover = {}) : CTaskBase(0), m_handover(std::move(handover)) {}
    ~CTaskCheckPost() override;

    void SetPaging(int firstRow, int pageSize);
    void SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end);
    void Start() override;
    void Stop() override;

    PageInfo GetPageInfo() const;
    size_t GetRecordCount() const;
    int GetErrorCode() const { return m_errorCode.load(); }

    static void OnMessage(int kind, int code, void* user);
    static void OnRecord(const void* record, void* user);
    static void OnCount(const void* record, void* user);

private:
    void HandOver();

    Handover m_handover;
    int32_t m_queryKind = 0;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    int32_t m_firstRow = 0;
    int32_t m_pageSize = 10000;
    std::atomic<int32_t> m_errorCode{0};
    mutable std::mutex m_resultLock;
    PageInfo m_pageInfo{};
    std::list<Record> m_records;
    void* m_handle = nullptr;
};
