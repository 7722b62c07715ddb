// The real-time list's rows, counters, map link, selection and sorting.
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

#include "base/log_writer.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/fleet/realtime/task_event_real.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using RowGuard = std::lock_guard<CRowLock>;

// Keeps a record per vehicle id and, apart from it, the display order as a vector of ids. AddRow
// creates a record, RefreshRow fills it from the model and updates counters and map, and
// RemoveRowOf takes back its counts and map entry. Model reads, sorting and slow map calls run
// without the row lock, so methods copy what they need, let go and look the row up again,
// comparing its serial where a re-added row would matter. Where both are held, the row lock is
// taken before the order lock. The worker has a lock of its own.
void TickTreeItem(int vehicleId, bool checked)
{
    if (const auto pane = GetCurrentDevicePane())
        pane->CheckVehicleItem(vehicleId, checked);
}

} // namespace

CRealVehiData::CRealVehiData() = default;

// The worker is joined before the members are destroyed, so it cannot call into a half-destroyed
// list.
CRealVehiData::~CRealVehiData() { DeleteTask(); }

// An unknown class gives an empty key, which has no entry in the colour table.
const wchar_t* CRealVehiData::StatusKeyOfClass(int imageClass)
{
    switch (imageClass) {
    case 0: return L"HaveSpeed";
    case 1: return L"NoSpeed";
    case 2: return L"Valid_Fail";
    case 3: return L"Warn_Except_Gps";
    case 9: return L"ACC_On";
    case 10: return L"ACC_Off";
    case 11: return L"IO_Name";
    default: return L"";
    }
}

// The counter slots do not follow the class numbers: class 3 goes to slot 2 and class 2 to slot 5.
// A class without a counter gives -1, which callers must test before indexing.
int CRealVehiData::CounterOfClass(int imageClass)
{
    switch (imageClass) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 9: return 3;
    case 10: return 4;
    case 2: return 5;
    case 11: return 6;
    default: return -1;
    }
}

// ------------------------------------------------------------------ worker

void CRealVehiData::PushRealEvent(int kind, int id, int flags, int remove)
{
    CAutoLock lock(&m_taskLock);
    if (!m_task)
        m_task = std::make_unique<CTaskEventReal>();
    // Called for each push: it does nothing while the worker runs, and starts it again if it has
    // left after StopWorker.
    m_task->Start();
    m_task->PushRequest(kind, id, flags, remove);
}

int CRealVehiData::IsWorkerBusy()
{
    CAutoLock lock(&m_taskLock);
    return m_task && m_task->IsProcessing() ? 1 : 0;
}

void CRealVehiData::GetTaskBacklog(size_t& requests, size_t& pending)
{
    // Set before the test, so a list without a worker reports 0 for both.
    requests = pending = 0;
    CAutoLock lock(&m_taskLock);
    if (m_task) {
        requests = m_task->QueuedRequests();
        pending = m_task->PendingVehicles();
    }
}

// Only raises the stop flag and returns at once; the task object stays for a later push.
// DeleteTask is the one that waits.
void CRealVehiData::StopWorker()
{
    CAutoLock lock(&m_taskLock);
    if (m_task)
        m_task->RequestStop();
}

void CRealVehiData::DeleteTask()
{
    std::unique_ptr<CTaskEventReal> task;
    {
        CAutoLock lock(&m_taskLock);
        // Emptying the member under the lock lets other callers see no task from here on. A second
        // DeleteTask finds nothing and does nothing.
        task = std::move(m_task);
    }
    // Stopped and joined outside the lock: a batch under way may call back.
    task.reset();
}

// -------------------------------------------------------------------- rows

_tagVehiInfo* CRealVehiData::FindLocked(int vehicleId) const
{
    // The caller must hold the row lock, and the pointer is good only during that hold, because a
    // removal returns the record to the pool.
    const auto it = m_rows.find(vehicleId);
    return it == m_rows.end() ? nullptr : it->second;
}

// Returns false for a vehicle without an id and for one that already has a row, so a repeated add
// changes nothing. The new row is not ready until RefreshRow has run.
bool CRealVehiData::AddRow(long vehicle)
{
    const int vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    if (vehicleId == 0)
        return false;
    uint64_t serial = 0;
    {
        RowGuard rows(m_rowLock);
        if (m_rows.count(vehicleId) != 0)
            return false;
        _tagVehiInfo* row = m_pool.Alloc();
        *row = _tagVehiInfo{};
        row->nVehiID = vehicleId;
        // The serial tells this row from an earlier or later one with the same vehicle id. Methods
        // that let go of the row lock compare it when they come back.
        row->uSerial = serial = m_nextSerial++;
        m_rows.emplace(vehicleId, row);
        CAutoLock order(&m_orderLock);
        m_order.push_back(vehicleId);
    }
    // The map and the tree are called after the row lock is released, since they may wait for the
    // main thread.
    if (m_mapFollow.load() != 0)
        EnsureOnMap(vehicleId);
    TickTreeItem(vehicleId, true);
    return true;
}

// True when the row has a map entry at the end, whoever put it there. The steps are check, create
// without the lock, and store only if the row is unchanged.
bool CRealVehiData::EnsureOnMap(int vehicleId)
{
    uint64_t serial = 0;
    {
        RowGuard rows(m_rowLock);
        const _tagVehiInfo* row = FindLocked(vehicleId);
        if (!row)
            return false;
        if (row->lMapEntry != 0)
            return true;
        serial = row->uSerial;
    }
    // Sub-command 2 may wait for the main thread: asked without the row lock.
    const auto map = GetCurrentMapPane();
    if (!map)
        return false;
    const long entry = map->PutRowVehicle(vehicleId);
    if (entry == 0)
        return false;
    {
        RowGuard rows(m_rowLock);
        _tagVehiInfo* row = FindLocked(vehicleId);
        // If the row was removed and added again during the call, the id matches but the serial
        // does not, and the entry must not go to the new row.
        if (row && row->uSerial == serial && row->lMapEntry == 0) {
            row->lMapEntry = entry;
            return true;
        }
    }
    // The row went (or got an entry) meanwhile: this entry has no row to live in.
    map->RemoveRowVehicle(entry);
    // Another thread may have stored its own entry meanwhile; that counts as success.
    _tagVehiInfo copy;
    return FindRow(vehicleId, &copy) && copy.lMapEntry != 0;
}

int CRealVehiData::PlaceRowsOnMap()
{
    int placed = 0;
    if (m_mapFollow.load() != 0) {
        std::map<int, int> rows;
        // Works on a copy of the ids, so no lock is held while the map creates entries.
        CollectRows(rows);
        for (const auto& [vehicleId, position] : rows) {
            _tagVehiInfo row;
            // Rows that have gone, have an entry already or are refused by the map are neither
            // redrawn nor counted.
            if (!FindRow(vehicleId, &row) || row.lMapEntry != 0 || !EnsureOnMap(vehicleId))
                continue;
            RefreshRowPosition(vehicleId, 0, 0);
            ++placed;
        }
    }
    // The exchange takes the remembered click once, even when map following is off. If the map
    // still has no entry for it, LocateVehicle stores it again.
    if (const int clicked = m_locateWhenLoaded.exchange(0); clicked != 0)
        LocateVehicle(clicked);
    return placed;
}

// Within one hold of the row lock the row leaves the map of rows, the order and the counters, so
// no reader sees it in only some of them. The map pane is told afterwards, without the lock.
bool CRealVehiData::RemoveRowOf(int vehicleId)
{
    long entry = 0;
    {
        RowGuard rows(m_rowLock);
        const auto it = m_rows.find(vehicleId);
        if (it == m_rows.end())
            return false;
        _tagVehiInfo* row = it->second;
        // The entry leaves the row before it is freed: a reader under the row
        // lock either handed it on already or finds no entry.
        entry = row->lMapEntry;
        row->lMapEntry = 0;
        row->nReady = 0;
        m_rows.erase(it);
        {
            CAutoLock order(&m_orderLock);
            const auto at = std::find(m_order.begin(), m_order.end(), vehicleId);
            if (at != m_order.end())
                m_order.erase(at);
        }
        const int8_t none[kCounterCount] = {};
        // All zeros take the row's share out of the totals. This reads the record, so it has to
        // come before Free.
        ApplyCountsLocked(*row, none);
        m_lastRowCount = static_cast<int>(m_rows.size());
        m_pool.Free(row);
    }
    if (entry != 0)
        if (const auto map = GetCurrentMapPane())
            map->RemoveRowVehicle(entry);
    return true;
}

// The tree tick is cleared even when there was no row; the result says whether one was removed.
int CRealVehiData::RemoveVehicle(int vehicleId)
{
    const bool removed = RemoveRowOf(vehicleId);
    TickTreeItem(vehicleId, false);
    return removed ? 1 : 0;
}

void CRealVehiData::RemoveAll()
{
    _tagVehiInfo row;
    // Position 0 is read afresh each time, so rows added during the loop are removed as well.
    while (RowAt(0, &row))
        RemoveVehicle(row.nVehiID);
}

// copy may be null to test for existence. A copy outlives the lock, but its map entry may be
// removed at any moment after; look the row up again under the lock before using the entry.
bool CRealVehiData::FindRow(int vehicleId, _tagVehiInfo* copy) const
{
    RowGuard rows(m_rowLock);
    const _tagVehiInfo* row = FindLocked(vehicleId);
    if (row && copy)
        *copy = *row;
    return row != nullptr;
}

// The id is taken from the order and the row found under one hold of the row lock, so the row
// cannot be removed between the two steps.
bool CRealVehiData::RowAt(int index, _tagVehiInfo* copy) const
{
    RowGuard rows(m_rowLock);
    int vehicleId = 0;
    {
        CAutoLock order(&m_orderLock);
        if (index < 0 || index >= static_cast<int>(m_order.size()))
            return false;
        vehicleId = m_order[static_cast<size_t>(index)];
    }
    const _tagVehiInfo* row = FindLocked(vehicleId);
    if (row && copy)
        *copy = *row;
    return row != nullptr;
}

int CRealVehiData::IndexOfVehicle(int vehicleId) const
{
    CAutoLock order(&m_orderLock);
    const auto at = std::find(m_order.begin(), m_order.end(), vehicleId);
    return at == m_order.end() ? -1 : static_cast<int>(at - m_order.begin());
}

int CRealVehiData::GetRowCount() const
{
    CAutoLock order(&m_orderLock);
    return static_cast<int>(m_order.size());
}

std::vector<int> CRealVehiData::GetOrder() const
{
    CAutoLock order(&m_orderLock);
    return m_order;
}

// The value is the rank by vehicle id, not the place on screen: ids shown as 5, 2, 9 give 2:0,
// 5:1, 9:2. IndexOfVehicle gives the displayed place.
void CRealVehiData::CollectRows(std::map<int, int>& rows) const
{
    RowGuard guard(m_rowLock);
    int position = 0;
    for (const auto& [vehicleId, row] : m_rows)
        rows.emplace(vehicleId, position++);
}

void CRealVehiData::RefreshAll()
{
    // The loop runs over a copy of the order, because RemoveVehicle erases from the original.
    for (const int vehicleId : GetOrder()) {
        if (COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) != 0)
            TickTreeItem(vehicleId, true);
        else
            RemoveVehicle(vehicleId);
    }
    Resort();
}

// The model is read before the row lock is taken. The running flag and class are stored first,
// because the counter and map steps below read them from the row. False means there was no row to
// store them in.
bool CRealVehiData::RefreshRow(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    const int hasRunning = vehicle != 0 && COMMONVEHICLE_GetVehiRunning(vehicle) != nullptr ? 1 : 0;
    const int imageClass = vehicle != 0 ? COMMONDEVIMG_GetDevMapImg(vehicle) : 0;
    {
        RowGuard rows(m_rowLock);
        _tagVehiInfo* row = FindLocked(vehicleId);
        if (!row)
            return false;
        row->nHasRunning = hasRunning;
        row->nImageClass = imageClass;
    }
    // The online part of a special class can change while the class stays:
    // the contributions are compared every time, which costs a lookup.
    UpdateStatusCounts(vehicleId, 0);
    RefreshRowPosition(vehicleId, 0, 0);
    // Looked up again, as the row may have been removed during the steps above. Ready comes last:
    // LocateVehicle ignores a row until its first refresh is complete.
    RowGuard rows(m_rowLock);
    if (_tagVehiInfo* row = FindLocked(vehicleId))
        row->nReady = 1;
    return true;
}

// handOn runs with the row lock held, so it must be short and must not wait for a thread that
// needs this lock. False means there is no row, no map entry or no map pane, and handOn was not
// called.
bool CRealVehiData::FollowOnMap(int vehicleId, const std::function<void(IMapPaneLink&, long)>& handOn)
{
    // Find, read and hand on under one hold of the row lock: a removal waits,
    // and frees the entry only after it was handed on.
    RowGuard rows(m_rowLock);
    const _tagVehiInfo* row = FindLocked(vehicleId);
    if (!row)
        return false;
    if (m_followHook)
        m_followHook(vehicleId);
    const long entry = row->lMapEntry;
    if (entry == 0)
        return false;
    const auto map = GetCurrentMapPane();
    if (!map)
        return false;
    handOn(*map, entry);
    return true;
}

void CRealVehiData::SetFollowHook(std::function<void(int)> hook) { m_followHook = std::move(hook); }

// ---------------------------------------------------------------- counters

void CRealVehiData::ApplyCountsLocked(_tagVehiInfo& row, const int8_t (&classes)[kCounterCount])
{
    for (int i = 0; i < kCounterCount; ++i) {
        // Adding the difference keeps each total equal to the sum over the rows. A row going from
        // slot 0 to slot 1 changes the totals by -1 and +1; applying the same classes again
        // changes nothing.
        m_counts[static_cast<size_t>(i)] += classes[i] - row.cStateClass[i];
        row.cStateClass[i] = classes[i];
    }
}

// Returns 1 when the counters or the row count differ from the last call, so the caller can tell
// whether the display is out of date. With remove set, the row's share is taken out but the row
// stays.
int CRealVehiData::UpdateStatusCounts(int vehicleId, int remove)
{
    int imageClass = 0;
    uint64_t serial = 0;
    {
        RowGuard rows(m_rowLock);
        _tagVehiInfo* row = FindLocked(vehicleId);
        if (!row || !row->nHasRunning)
            return 0;
        if (remove) {
            const int8_t none[kCounterCount] = {};
            ApplyCountsLocked(*row, none);
            m_lastRowCount = static_cast<int>(m_rows.size());
            return 1;
        }
        imageClass = row->nImageClass;
        serial = row->uSerial;
    }
    // The model is read without the row lock held.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (vehicle == 0)
        return 0;
    int8_t classes[kCounterCount] = {};
    const auto mark = [&classes](int imageClassOf) {
        const int counter = CounterOfClass(imageClassOf);
        if (counter >= 0)
            classes[counter] = 1;
    };
    mark(imageClass);
    // A special class counts twice, once for itself and once as online or offline: class 9 on an
    // online vehicle marks slots 3 and 0, offline slots 3 and 1. The totals can therefore add up
    // to more than the number of rows.
    if (imageClass != 0 && imageClass != 1)
        mark(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0 ? 0 : 1);

    RowGuard rows(m_rowLock);
    _tagVehiInfo* row = FindLocked(vehicleId);
    // A row removed and added again meanwhile must not receive classes worked out for the old one.
    if (!row || row->uSerial != serial)
        return 0;
    int changed = 0;
    if (std::memcmp(row->cStateClass, classes, sizeof classes) != 0) {
        ApplyCountsLocked(*row, classes);
        changed = 1;
    }
    // A row added without changing its classes still alters the row count, which is reported once
    // as a change.
    if (static_cast<int>(m_rows.size()) != m_lastRowCount) {
        m_lastRowCount = static_cast<int>(m_rows.size());
        changed = 1;
    }
    return changed;
}

std::array<int, CRealVehiData::kCounterCount> CRealVehiData::GetCounts() const
{
    RowGuard rows(m_rowLock);
    return m_counts;
}

// --------------------------------------------------------------------- map

void CRealVehiData::RefreshRowPosition(int vehicleId, int reveal, int insert)
{
    _tagVehiInfo row;
    if (!FindRow(vehicleId, &row))
        return;
    if (row.lMapEntry == 0) {
        // Without insert a row that is not on the map is left off it; with insert the entry is
        // created first.
        if (!insert || !EnsureOnMap(vehicleId))
            return;
    }
    if (!row.nHasRunning)
        return;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (vehicle == 0 || COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_NO_MOUDLE0_OR_FIRST) == 0)
        return;
    _GPSVehicleState running{};
    if (!fleet::CopyVehicleRunning(vehicle, running))
        return;
    const _tagGPSVehicleGps& gps = running.Gps;
    // Skipped only when neither the current nor the last position is valid and both coordinates
    // are zero. One non-zero coordinate is enough to redraw.
    if (!IsValidGPS(gps) && !IsValidLastGPS(gps) && gps.nLongitude == 0 && gps.nLatitude == 0)
        return;
    {
        RowGuard rows(m_rowLock);
        // The entry is read again under the row lock, not from the copy above: a removal must wait
        // for this lock, so the entry still exists during the redraw.
        const _tagVehiInfo* current = FindLocked(vehicleId);
        const auto map = GetCurrentMapPane();
        if (!current || current->lMapEntry == 0 || !map)
            return;
        map->RedrawRowVehicle(current->lMapEntry, vehicleId);
    }
    if (reveal)
        if (const auto pane = GetCurrentDevicePane())
            pane->RevealVehicle(vehicleId);
}

// --------------------------------------------------------------- selection

void CRealVehiData::OnClickList(int item)
{
    const uint32_t start = platform::GetTickCount();
    _tagVehiInfo row;
    if (!RowAt(item, &row))
        return;
    // The map shows the clicked vehicle (it is put there first when missing).
    LocateVehicle(row.nVehiID);
    // This is the state from before the locate call, so a row that was not ready at the click does
    // not move the tree selection.
    if (row.nReady)
        if (const auto pane = GetCurrentDevicePane())
            pane->SelectVehicleItem(row.nVehiID);
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CRealVehiData::OnClickList %u",
                      platform::GetTickCount() - start);
}

void CRealVehiData::LocateVehicle(int vehicleId)
{
    _tagVehiInfo row;
    if (!FindRow(vehicleId, &row))
        return;
    // Both flags are set: the missing entry is created, and the device pane reveals the vehicle if
    // the redraw succeeds.
    if (row.lMapEntry == 0)
        RefreshRowPosition(vehicleId, 1, 1);
    RowGuard rows(m_rowLock);
    const _tagVehiInfo* current = FindLocked(vehicleId);
    if (!current || !current->nReady || !current->nHasRunning)
        return;
    // A map still loading takes no vehicle: it shows this one once loaded.
    if (current->lMapEntry == 0) {
        // Only the latest click is remembered; PlaceRowsOnMap picks it up.
        m_locateWhenLoaded = vehicleId;
        return;
    }
    // This vehicle can be shown now, so an older remembered click must not move the map later.
    m_locateWhenLoaded = 0;
    if (const auto map = GetCurrentMapPane())
        map->SelectRowVehicle(current->lMapEntry);
}

// ----------------------------------------------------------------- sorting

int CRealVehiData::SetSortColumn(int column, int ascending)
{
    // Reduced to 0 or 1, so that any non-zero value compares equal to the stored direction and
    // does not cause a needless sort.
    ascending = ascending ? 1 : 0;
    if (column == m_sortColumn && ascending == m_sortAscending)
        return 0;
    m_sortColumn = column;
    m_sortAscending = ascending;
    Resort();
    return 1;
}

void CRealVehiData::Resort()
{
    // The keys are formatted from copies, without the row lock: the library
    // thread's map follow does not wait for a whole sort. The order is applied
    // only when the rows are still the ones that were keyed.
    std::vector<_tagVehiInfo> rows;
    {
        RowGuard guard(m_rowLock);
        rows.reserve(m_rows.size());
        for (const auto& [vehicleId, row] : m_rows)
            rows.push_back(*row);
    }
    std::map<std::wstring, int> keys;
    // One shared hold covers the whole keying. For two equal keys emplace keeps the first, so
    // three rows can give two keys, which ApplySortOrder notices by the size.
    fleet::WithVehicles([&] {
        for (const _tagVehiInfo& row : rows)
            keys.emplace(SortKeyOf(row), row.nVehiID);
    });
    ApplySortOrder(keys);
}

void CRealVehiData::ApplySortOrder(const std::map<std::wstring, int>& keys)
{
    // Two rows with one key leave the order as it is.
    RowGuard rows(m_rowLock);
    // Equal sizes together with the membership test below prove that the keys cover exactly the
    // present rows. If a row came or went during keying, the old order stays until the next sort.
    if (keys.size() != m_rows.size())
        return;
    for (const auto& [key, vehicleId] : keys)
        if (m_rows.count(vehicleId) == 0)
            return;
    CAutoLock order(&m_orderLock);
    // Both locks are held from here to the end, so no reader sees a partly filled order.
    // Descending walks the same keys backwards, which also reverses the names among equal values.
    m_order.clear();
    if (m_sortAscending)
        for (auto it = keys.begin(); it != keys.end(); ++it)
            m_order.push_back(it->second);
    else
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            m_order.push_back(it->second);
}
