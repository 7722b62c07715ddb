#pragma once
// The four lists of expiring documents (insurance, transport permit,
// licence, driver documents): each owns its kind's reminder task, merges
// what a finished query downloaded into its rows (held byte for byte, by
// record id, in display order) and answers cell texts, sort keys and the
// sort of its rows. The worker thread polls and merges; the main thread
// reads: one lock guards the rows.
#include "controls/skin/colorref.h"
#include "platform/win_types.h"
#include "tarvenor/shell/tasks/task_chuan_tip.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CXListCtrl;

class CChuanTipDataObjBase {
public:
    // What a column shows.
    enum class Field {
        kRowNumber,    // "%d" of row + 1 (empty as a sort key)
        kVehicleName,  // vehicle string 1 of the record's vehicle
        kPlateColor,   // vehicle string 26
        kText,         // narrow text at offset, size bytes
        kInteger,      // int32 at offset
        kDate,         // SYSTEMTIME at offset, as a date
        kRemindDays,   // the kind's remind days
        kDaysLeft,     // days left (67118 expired, 67119 with the days, empty normal)
        kDriverKind,   // 20062 when the int32 at offset is 1, else 20063
        kEmpty,        // the hidden Relation column
        kStatus,       // the hidden Status column: the state text
    };
    struct Column {
        int textId;            // heading by language id (0: `heading`)
        const wchar_t* heading;
        int width;             // -1: the plate column's (70 with setting 140, else 0)
        Field field;
        size_t offset = 0;
        size_t size = 0;       // text fields: bytes
        size_t maxChars = 64;  // text fields: characters shown
    };
    using TodaySource = std::function<SYSTEMTIME()>;

    CChuanTipDataObjBase(int32_t key, std::unique_ptr<CTaskChuanTipBase> task, size_t recordSize,
                         size_t expiryOffset, size_t remindOffset);
    virtual ~CChuanTipDataObjBase();
    CChuanTipDataObjBase(const CChuanTipDataObjBase&) = delete;
    CChuanTipDataObjBase& operator=(const CChuanTipDataObjBase&) = delete;

    // Full-row selection, grid lines, the kind's columns, the hidden Relation
    // and Status columns and the three state colours.
    virtual void SetupColumns(CXListCtrl* list);
    // The text (or, with sortKey, the sort key) of a cell; empty for a row
    // outside the list.
    virtual std::wstring GetCellText(int row, int column, bool sortKey) const;
    virtual int GetCount() const;
    // True when the running query ended: its records were merged (unless it
    // failed), the query is closed and the object waits again.
    virtual bool Poll();
    virtual void Sort(int column, bool ascending);

    // The worker's side: start the next query; whether one runs; the end
    // tick of the last one.
    void StartQuery();
    bool IsRunning() const { return m_running.load(); }
    uint32_t GetLastEndTick() const { return m_task->GetLastEndTick(); }
    // Closes a running query without merging it (the worker stops).
    void StopQuery();
    CTaskChuanTipBase& GetTask() const { return *m_task; }
    int32_t GetKey() const { return m_key; }

    // Merges downloaded records: with restart the rows are emptied first; a
    // record of a new id is appended, a known id's record is overwritten in
    // place; records shorter than the kind's size are refused. The count of
    // records taken.
    size_t MergeRecords(const std::vector<std::vector<uint8_t>>& records, bool restart);
    std::vector<int32_t> GetRowOrder() const;
    // The days left of the row's document (chuan_tip_rules), kExpired for a
    // row outside the list.
    int DaysLeftOf(int row) const;

    const std::vector<Column>& GetColumns() const { return m_columns; }
    void SetTodaySource(TodaySource today) { m_today = std::move(today); }

protected:
    void SetColumns(std::vector<Column> columns) { m_columns = std::move(columns); }
    // The records of the finished query, in order.
    virtual std::vector<std::vector<uint8_t>> DownloadedRecords() const = 0;
    // The tie text appended to a sort key: the vehicle name (drivers: the id).
    virtual std::wstring TieText(int32_t id) const;

private:
    std::wstring CellLocked(int row, int column, bool sortKey) const;
    int DaysLeftLocked(const std::vector<uint8_t>& record) const;

    int32_t m_key;
    std::unique_ptr<CTaskChuanTipBase> m_task;
    size_t m_recordSize;
    size_t m_expiryOffset;
    size_t m_remindOffset;
    std::vector<Column> m_columns;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
    std::vector<int32_t> m_order;
    std::map<int32_t, std::vector<uint8_t>> m_records;
    TodaySource m_today;
};

// A kind whose task keeps rows of RowBytes.
template <class Task>
class CChuanTipDataObj : public CChuanTipDataObjBase {
public:
    CChuanTipDataObj(int32_t key, std::unique_ptr<Task> task, size_t recordSize, size_t expiryOffset,
                     size_t remindOffset)
        : CChuanTipDataObjBase(key, std::unique_ptr<CTaskChuanTipBase>(task.get()), recordSize, expiryOffset,
                               remindOffset),
          m_typed(task.release())
    {
    }

protected:
    std::vector<std::vector<uint8_t>> DownloadedRecords() const override
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& row : m_typed->GetRows())
            out.emplace_back(row.begin(), row.end());
        return out;
    }

private:
    Task* m_typed; // owned by the base
};

class CChuanTipInsurance : public CChuanTipDataObj<CTaskChuanTipInsurance> {
public:
    explicit CChuanTipInsurance(std::unique_ptr<CTaskChuanTipInsurance> task = nullptr);
};

class CChuanTipTransportation : public CChuanTipDataObj<CTaskChuanTipTransportation> {
public:
    explicit CChuanTipTransportation(std::unique_ptr<CTaskChuanTipTransportation> task = nullptr);
};

class CChuanTipLicense : public CChuanTipDataObj<CTaskChuanTipLicense> {
public:
    explicit CChuanTipLicense(std::unique_ptr<CTaskChuanTipLicense> task = nullptr);
};

class CChuanTipDriver : public CChuanTipDataObj<CTaskChuanTipDriver> {
public:
    explicit CChuanTipDriver(std::unique_ptr<CTaskChuanTipDriver> task = nullptr);

protected:
    std::wstring TieText(int32_t id) const override;
};
