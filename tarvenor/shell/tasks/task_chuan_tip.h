#pragma once
// The provincial platform's document-expiry reminders: one reminder query
// per start, read page by page with a cursor the server hands back; every
// eighth start reads the list again from its beginning.
//
// A failed download (message type 2) ends the task done and failed, so that
// its owner keeps its rows and goes on with the next query.
#include "platform/win_types.h"
#include "tarvenor/shell/tasks/task_base.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

class CTaskChuanTipBase : public CTaskBase {
public:
    // 1 insurance, 2 road transport certificate, 3 licence, 4 driver.
    explicit CTaskChuanTipBase(int32_t kind) : CTaskBase(0), m_kind(kind) {}
    ~CTaskChuanTipBase() override;

    void Start() override;
    void Stop() override;

    // 1 when the start counter is a multiple of 8 (this run read from the
    // beginning: the owner drops its earlier rows).
    int IsPageBoundary() const { return m_startCount % 8 == 0 ? 1 : 0; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetStartCount() const { return m_startCount; }
    SYSTEMTIME GetCursor() const;
    // Tick of the last end message (0 before any).
    uint32_t GetLastEndTick() const { return m_lastEndTick.load(); }

    static void OnRecord(int kind, int subKind, const void* data, void* user);

protected:
    virtual void AppendRow(const void* row) = 0;
    // Opens and starts the reminder download from the cursor; false when
    // the library refused either (the task then ends failed).
    virtual bool OpenRequest(const SYSTEMTIME& cursor);

    mutable std::mutex m_resultLock;

private:
    int32_t m_kind;
    SYSTEMTIME m_cursor{};
    int32_t m_startCount = 0;
    std::atomic<uint32_t> m_lastEndTick{0};
    void* m_handle = nullptr;
};

// The rows of one reminder kind, rowBytes each.
template <int32_t Kind, size_t RowBytes>
class CTaskChuanTipRows : public CTaskChuanTipBase {
public:
    using Row = std::array<uint8_t, RowBytes>;

    CTaskChuanTipRows() : CTaskChuanTipBase(Kind) {}
    void ResetResults() override
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_rows.clear();
    }
    std::vector<Row> GetRows() const
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        return m_rows;
    }

protected:
    void AppendRow(const void* row) override
    {
        Row copy;
        std::memcpy(copy.data(), row, copy.size());
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_rows.push_back(copy);
    }

private:
    std::vector<Row> m_rows;
};

class CTaskChuanTipInsurance : public CTaskChuanTipRows<1, 300> {};
class CTaskChuanTipTransportation : public CTaskChuanTipRows<2, 168> {};
class CTaskChuanTipLicense : public CTaskChuanTipRows<3, 360> {};
class CTaskChuanTipDriver : public CTaskChuanTipRows<4, 192> {};
