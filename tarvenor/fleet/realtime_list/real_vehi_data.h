#pragma once
// The data behind the event pane's real-time vehicle list: pooled rows and
// their display order, the texts of every cell, the seven state counters,
// the sort order, the link between a row and its vehicle on the map, and the
// worker that adds and removes rows in batches.
//
// Threads: rows are added and removed on the worker thread and on the main
// thread, and the server link library's thread follows vehicles on the map.
// A row record is touched only under the row lock; everything outside gets
// copies, and whatever hands on a row's map entry does so under the row lock,
// so no thread reads a row (or an entry) that another removed and recycled
// meanwhile. The row lock is taken before the order lock; no model lock is
// held while the row lock is taken. Pane calls that may wait for the main
// thread (sub-command 2, the batches) are made without the row lock.
#include "base/mutex_lock.h"
#include "base/obj_pool.h"
#include "controls/skin/static_object.h"
#include "tarvenor/fleet/realtime_list/row_lock.h"
#include "tarvenor/fleet/realtime_list/vehi_info.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTaskEventReal;
class CXListCtrl;
class IMapPaneLink;
class wxWindow;
struct _GPSVehicleState;

class CRealVehiData : public CStaticObject<CRealVehiData> {
public:
    static constexpr int kColumnCount = 11;
    static constexpr int kCounterCount = 7;
    static constexpr int kColumnName = 0;
    static constexpr int kColumnPosition = 3;
    static constexpr int kColumnSpeed = 4;
    static constexpr int kColumnAlarm = 5;
    static constexpr int kColumnMileage = 7;
    static constexpr int kColumnRelation = 9;
    static constexpr int kColumnStatus = 10;
    static constexpr uint32_t kMaskText = 0x1;
    static constexpr uint32_t kMaskSortMode = 0x1000000;
    static constexpr int kSummaryCellMax = 10240;

    // A cell request of the list (display information): nothing is written
    // unless kMaskText is set and the row's vehicle exists.
    struct CellRequest {
        uint32_t mask = kMaskText;
        int item = 0;
        int subItem = 0;
        wchar_t* text = nullptr;
        int textMax = 0;
    };

    CRealVehiData();
    virtual ~CRealVehiData(); // stops the worker, removes nothing from the panes

    // Map follow of the running subscription (its copy of setting 138): a
    // new row is put on the map when it is set.
    void SetMapFollow(int flag) { m_mapFollow = flag; }
    int GetMapFollow() const { return m_mapFollow.load(); }
    // Once the real-time map is loaded: with map follow, puts every row that
    // is not on the map there (rows added while it was loading), and shows
    // the vehicle of a row clicked meanwhile; the rows placed.
    int PlaceRowsOnMap();

    // ---- requests and the worker
    // kind 1 every vehicle, 2 the vehicles of group id, 3 vehicle id, 4 the
    // vehicles of custom vehicle list id; flags 0x1 online, 0x10 offline
    // (both or neither: all); remove 0 adds, 1 removes. The first request
    // creates and starts the worker (main thread).
    void PushRealEvent(int kind, int id, int flags, int remove);
    // 1 while the worker hands over a portion.
    int IsWorkerBusy();
    // The worker leaves after its next drain.
    void StopWorker();
    void DeleteTask();
    // Requests the worker has not drained and vehicles it holds pending;
    // 0 without a worker.
    void GetTaskBacklog(size_t& requests, size_t& pending);

    // ---- rows
    // False when the vehicle is no live vehicle or has a row already.
    bool AddRow(long vehicle);
    // 1 when the vehicle's row was removed; 0 when it had none (its tree
    // item is unticked all the same).
    int RemoveVehicle(int vehicleId);
    void RemoveAll();
    // The vehicle's row copied; false when there is none.
    bool FindRow(int vehicleId, _tagVehiInfo* copy = nullptr) const;
    // The row at a display index copied; false out of range.
    bool RowAt(int index, _tagVehiInfo* copy = nullptr) const;
    int IndexOfVehicle(int vehicleId) const;
    int GetRowCount() const;
    // Vehicle ids in display order.
    std::vector<int> GetOrder() const;
    // Every row's vehicle id with its position in the rows map.
    void CollectRows(std::map<int, int>& rows) const;
    // Re-ticks the tree items of vehicles that still exist, removes the rows
    // of those that are gone, re-sorts.
    void RefreshAll();

    // The event pane's refresh of one row: running record and image class,
    // counters when the class changed (or at the first refresh), position on
    // the map; the row is ready afterwards. False without a row.
    bool RefreshRow(int vehicleId);

    // Map follow from the library's thread: under the row lock, when the
    // vehicle has a row on the map and there is a map pane, hands its entry
    // on. True when it was handed on.
    bool FollowOnMap(int vehicleId, const std::function<void(IMapPaneLink& map, long mapEntry)>& handOn);
    // Test hook, called by FollowOnMap between finding the row and reading
    // its entry (null: none).
    void SetFollowHook(std::function<void(int vehicleId)> hook);
    // Threads waiting for the row lock now (for tests).
    int RowLockWaiters() const { return m_rowLock.Waiting(); }

    // ---- cells and counters
    void GetCellText(CellRequest& request);
    // Zeroes the buffer and asks for the text; the length written.
    int GetCellTextAt(int index, int column, wchar_t* buffer, int size);
    std::wstring GetCellTextAt(int index, int column);
    // 1 when the counters or the number of rows changed since the last call.
    int UpdateStatusCounts(int vehicleId, int remove);
    std::array<int, kCounterCount> GetCounts() const;
    // The map part of a row's refresh; see the .cpp.
    void RefreshRowPosition(int vehicleId, int reveal, int insert);
    void GetAlarmSummary(std::wstring& text);
    // Suspends address lookups of the position column (counted).
    void SuspendAddressLookups(bool suspend);

    // ---- selection and menu
    void OnClickList(int item);
    void LocateVehicle(int vehicleId);
    // The list's popup menu (shell menu functions); window code in
    // real_list_window.cpp.
    void ShowListMenu(wxWindow* window);

    // ---- columns and sorting
    // Columns, styles, status colours and the sort handler of the list
    // (owner-data mode); window code in real_list_window.cpp.
    void InitListColumns(CXListCtrl& list);
    // 1 when column or direction changed (then re-sorted), else 0.
    int SetSortColumn(int column, int ascending);
    int GetSortColumn() const { return m_sortColumn; }
    int IsSortAscending() const { return m_sortAscending; }
    void Resort();

    // Image class -> the status key the list colours by ("" for others).
    static const wchar_t* StatusKeyOfClass(int imageClass);
    // Image class -> counter index, -1 for none.
    static int CounterOfClass(int imageClass);

    size_t PoolTotalForTest() { return m_pool.GetTotalCount(); }

private:
    // Row lock held.
    _tagVehiInfo* FindLocked(int vehicleId) const;
    void ApplyCountsLocked(_tagVehiInfo& row, const int8_t (&classes)[kCounterCount]);
    bool RemoveRowOf(int vehicleId);
    // Puts the row's vehicle on the map unless it is there; false when it has
    // no entry afterwards.
    bool EnsureOnMap(int vehicleId);
    // The cell's text; none when the row's vehicle is gone.
    std::optional<std::wstring> CellOf(const _tagVehiInfo& row, int column, bool sortMode, bool listAsked);
    std::wstring SortKeyOf(const _tagVehiInfo& row);
    void ApplySortOrder(const std::map<std::wstring, int>& keys);

    CObjPool<_tagVehiInfo> m_pool{64, 1024};
    mutable CMutexLock m_orderLock;
    std::vector<int> m_order;                // order lock
    mutable CRowLock m_rowLock;
    std::map<int, _tagVehiInfo*> m_rows;     // row lock
    std::array<int, kCounterCount> m_counts{}; // row lock
    int m_lastRowCount = 0;                  // row lock
    uint64_t m_nextSerial = 1;               // row lock
    std::function<void(int)> m_followHook;   // set before use (tests)

    std::atomic<int> m_addressSuspended{0};
    std::atomic<int> m_mapFollow{0};
    std::atomic<int> m_locateWhenLoaded{0};  // vehicle id of a row clicked before the map could show it
    int m_sortColumn = 0;                    // main thread
    int m_sortAscending = 1;

    CMutexLock m_taskLock;
    std::unique_ptr<CTaskEventReal> m_task;  // task lock
};
