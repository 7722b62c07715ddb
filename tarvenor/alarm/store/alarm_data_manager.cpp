// The alarm store: both forms, the cap, removals, marks and the row reads.
#include "tarvenor/alarm/store/alarm_data_manager.h"

#include "base/log_writer.h"
#include "controls/window/main_thread.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <algorithm>

namespace {

constexpr int kAllClasses = CAlarmClassifyManager::kAllClasses;
// Upper limit for records kept for reuse; Finish lets records beyond it be freed.
constexpr size_t kMaxSpareRecords = 64;

template <class List>
bool InList(const List& list, int index)
{
    // The sign is tested before the cast, as size_t cannot hold a negative index.
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

} // namespace

// Both pointers may be null: Plugins() and Classes() then use the shared instances, looked up at
// the time of use.
CAlarmDataManager::CAlarmDataManager(CAlarmPluginMgr* plugins, CAlarmClassifyManager* classes)
    : m_plugins(plugins), m_classes(classes), m_types(plugins)
{
    // Built on another thread, the store leaves the relay unattached here; AddAlarm attaches it as
    // well.
    if (wnd::IsMainThread())
        m_relay.Attach();
}

CAlarmDataManager::~CAlarmDataManager() = default;

// Selects which of the two lists and id maps a call works on. A row index has a meaning only
// within that list.
bool CAlarmDataManager::IsV7() const { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); }

CAlarmPluginMgr& CAlarmDataManager::Plugins() { return m_plugins ? *m_plugins : *CAlarmPluginMgr::GetInstance(); }

CAlarmClassifyManager& CAlarmDataManager::Classes()
{
    return m_classes ? *m_classes : *CAlarmClassifyManager::GetInstance();
}

// ------------------------------------------------------------------ adding

void CAlarmDataManager::AddAlarm(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* receivedPosition)
{
    // A null record is dropped. A null position is accepted, and the row then keeps a zeroed one.
    if (!record)
        return;
    m_relay.Attach();
    if (IsV7())
        AddAlarmV7(*record, receivedPosition);
    else
        AddAlarmV6(*record, receivedPosition);
}

// Adds a row at the top for each record, even when its id is already present. A full store gives
// up its oldest row first, and that entry object is used again. Its marker is removed after the
// lock is released, before the new one is added.
void CAlarmDataManager::AddAlarmV6(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received)
{
    std::vector<TakenOut> taken;
    {
        CAutoLock lock(&m_lock);
        std::unique_ptr<_tagAlarmEntry> entry = TrimOldestV6(taken);
        if (!entry)
            entry = std::make_unique<_tagAlarmEntry>();
        // A reused entry gets a new serial, so a serial held for the trimmed row no longer finds
        // anything. Its cell texts are cleared too, or the new alarm would show those of the old
        // one.
        entry->serial = ++m_lastSerial;
        entry->record = CopyRecord(record);
        entry->cellTexts.clear();
        entry->position = received ? *received : _tagGPSVehicleGps{};
        m_idsV6.emplace(AlarmIdKey::Of(record), entry.get()); // an id present keeps its older entry
        m_listV6.push_front(std::move(entry));
    }
    Finish(taken, false);
    Links().AddAlarmMarker(record, received);
}

void CAlarmDataManager::AddAlarmV7(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received)
{
    // A record whose type key is the start type of its table record is a
    // start record (so is any type the table does not know).
    const bool isStart = AlarmTypeKey(record) == GetStartType(record.sAlarmType, record.sSubType);
    const AlarmIdKey id = AlarmIdKey::Of(record);
    std::vector<TakenOut> taken;
    bool isNew = false;
    bool filled = false;
    {
        // The pair is found or made and its slot filled under one lock, so a reader does not meet
        // a listed pair without a record. Markers and classes are dealt with after the lock is
        // released.
        CAutoLock lock(&m_lock);
        _tagAlarmPair* pair = nullptr;
        std::unique_ptr<_tagAlarmPair> made;
        const auto found = m_idsV7.find(id);
        if (found != m_idsV7.end()) {
            pair = found->second;
        } else {
            made = TrimOldestV7(taken);
            if (!made)
                made = std::make_unique<_tagAlarmPair>();
            pair = made.get();
            pair->serial = ++m_lastSerial;
            isNew = true;
        }
        // The first end record for a known id joins the existing pair and leaves its row and
        // serial alone. A second record of the same kind overwrites the first in place, and filled
        // stays false, so no second marker is added.
        std::unique_ptr<_tagGPSVehicleAlarm>& slot = isStart ? pair->start : pair->end;
        filled = slot == nullptr;
        if (slot)
            *slot = record;
        else
            slot = CopyRecord(record);
        (isStart ? pair->startPosition : pair->endPosition) = received ? *received : _tagGPSVehicleGps{};
        if (isNew) {
            // The map holds a plain pointer, and the list owns the pair. Moving the unique_ptr
            // does not move the pair itself, so the pointer stays good until the pair is removed,
            // when its map entry has to go as well.
            m_idsV7.emplace(id, pair);
            m_listV7.push_front(std::move(made));
        }
    }
    Finish(taken, true);
    // The markers count the pair's records: one per slot, as Finish removes them.
    if (filled)
        Links().AddAlarmMarker(record, received);
    // Only a new pair is filed; a record for a known id is not filed again.
    if (isNew)
        Classes().AddAlarm(&record, kAllClasses);
}

// Called with the lock held. Returns null while there is room; otherwise it takes the last row,
// puts its record in taken for Finish, and returns the emptied entry for reuse. The caller must
// give it a record before listing it.
std::unique_ptr<_tagAlarmEntry> CAlarmDataManager::TrimOldestV6(std::vector<TakenOut>& taken)
{
    if (m_listV6.size() < static_cast<size_t>(kMaxAlarms))
        return nullptr;
    std::unique_ptr<_tagAlarmEntry> entry = std::move(m_listV6.back());
    m_listV6.pop_back();
    TakenOut out;
    // The id is read before the record is moved out. The map entry is erased only if it points to
    // this entry, because with a repeated id it may belong to another row.
    out.id = AlarmIdKey::Of(*entry->record);
    const auto mapped = m_idsV6.find(out.id);
    if (mapped != m_idsV6.end() && mapped->second == entry.get())
        m_idsV6.erase(mapped);
    out.first = std::move(entry->record);
    taken.push_back(std::move(out));
    entry->position = _tagGPSVehicleGps{};
    return entry;
}

// Called with the lock held. Unmaps the pair and moves both records out, but leaves the list
// alone: the caller erases or reuses the row. The id has to be read first, since an emptied pair
// no longer has a record to take it from.
void CAlarmDataManager::TakeOutPair(_tagAlarmPair& pair, std::vector<TakenOut>& taken)
{
    TakenOut out;
    if (const _tagGPSVehicleAlarm* record = pair.Record())
        out.id = AlarmIdKey::Of(*record);
    const auto mapped = m_idsV7.find(out.id);
    if (mapped != m_idsV7.end() && mapped->second == &pair)
        m_idsV7.erase(mapped);
    out.first = std::move(pair.start);
    out.second = std::move(pair.end);
    taken.push_back(std::move(out));
}

std::unique_ptr<_tagAlarmPair> CAlarmDataManager::TrimOldestV7(std::vector<TakenOut>& taken)
{
    if (m_listV7.size() < static_cast<size_t>(kMaxAlarms))
        return nullptr;
    std::unique_ptr<_tagAlarmPair> pair = std::move(m_listV7.back());
    m_listV7.pop_back();
    TakeOutPair(*pair, taken);
    *pair = _tagAlarmPair{};
    return pair;
}

std::unique_ptr<_tagGPSVehicleAlarm> CAlarmDataManager::CopyRecord(const _tagGPSVehicleAlarm& record)
{
    // Under the store lock (its callers hold it).
    if (m_spareRecords.empty())
        return std::make_unique<_tagGPSVehicleAlarm>(record);
    // Reuses a record that Finish kept, which avoids an allocation. The assignment overwrites all
    // of its old content.
    std::unique_ptr<_tagGPSVehicleAlarm> copy = std::move(m_spareRecords.back());
    m_spareRecords.pop_back();
    *copy = record;
    return copy;
}

// Second half of each removal, called without the lock: first the classes, then the markers, and
// last the records go to the spare list. That order matters, because the classes still read the
// records, and a spare may be overwritten by the next add. fromClasses is false where the classes
// need no removal record by record.
void CAlarmDataManager::Finish(std::vector<TakenOut>& taken, bool fromClasses)
{
    if (taken.empty())
        return;
    for (TakenOut& out : taken) {
        if (fromClasses) {
            Classes().RemoveAlarm(out.first.get(), kAllClasses);
            Classes().RemoveAlarm(out.second.get(), kAllClasses);
        }
        // One marker goes for each record present, matching the one added when its slot was first
        // filled. A pair with start and end therefore removes two under the same id.
        for (const auto* record : {out.first.get(), out.second.get()}) {
            if (record)
                Links().RemoveAlarmMarker(out.id);
        }
    }
    CAutoLock lock(&m_lock);
    for (TakenOut& out : taken) {
        for (auto* record : {&out.first, &out.second}) {
            if (*record && m_spareRecords.size() < kMaxSpareRecords)
                m_spareRecords.push_back(std::move(*record));
        }
    }
    taken.clear();
}

// ------------------------------------------------------------------ reading

int CAlarmDataManager::GetAlarmCount()
{
    CAutoLock lock(&m_lock);
    const size_t size = IsV7() ? m_listV7.size() : m_listV6.size();
    return static_cast<int>(std::min(size, static_cast<size_t>(kMaxAlarms)));
}

// The pointer still belongs to the store and the lock is gone on return, so a later removal or
// overwrite changes what it points to. CopyAlarm gives a copy that lasts.
const _tagGPSVehicleAlarm* CAlarmDataManager::GetAlarm(int index)
{
    CAutoLock lock(&m_lock);
    if (IsV7())
        return InList(m_listV7, index) ? m_listV7[index]->Record() : nullptr;
    return InList(m_listV6, index) ? m_listV6[index]->record.get() : nullptr;
}

bool CAlarmDataManager::CopyAlarm(int index, _tagGPSVehicleAlarm& out)
{
    // GetAlarm takes the same lock again inside this one, so the lock must allow its own thread to
    // re-enter. Holding it here keeps the record in place until it is copied.
    CAutoLock lock(&m_lock);
    const _tagGPSVehicleAlarm* record = GetAlarm(index);
    if (!record)
        return false;
    out = *record;
    return true;
}

_tagAlarmPair* CAlarmDataManager::GetAlarmPair(int index)
{
    CAutoLock lock(&m_lock);
    return InList(m_listV7, index) ? m_listV7[index].get() : nullptr;
}

uint64_t CAlarmDataManager::GetAlarmSerial(int index)
{
    CAutoLock lock(&m_lock);
    if (IsV7())
        return InList(m_listV7, index) ? m_listV7[index]->serial : 0;
    return InList(m_listV6, index) ? m_listV6[index]->serial : 0;
}

namespace {

// The row of a serial in a list whose serials fall from the top.
template <typename List>
int RowOfSerial(const List& list, uint64_t serial)
{
    // 0 is what GetAlarmSerial returns for a missing row, so it matches nothing.
    if (serial == 0)
        return -1;
    // New rows go in at the front with rising serials, so the list is sorted downwards and a
    // binary search works. With serials 9, 7, 4 a search for 7 stops at row 1; a search for 5
    // stops at the 4, which differs, and gives -1.
    const auto at = std::lower_bound(list.begin(), list.end(), serial,
                                     [](const auto& row, uint64_t wanted) { return row->serial > wanted; });
    if (at == list.end() || (*at)->serial != serial)
        return -1;
    const auto row = at - list.begin();
    return row < CAlarmDataManager::kMaxAlarms ? static_cast<int>(row) : -1;
}

} // namespace

int CAlarmDataManager::FindAlarmRow(uint64_t serial)
{
    CAutoLock lock(&m_lock);
    return IsV7() ? RowOfSerial(m_listV7, serial) : RowOfSerial(m_listV6, serial);
}

// Fields of a record that is not there are left as the caller passed them, so out should be
// freshly made. A generation 6 row fills only the start side.
bool CAlarmDataManager::CopyRow(int row, AlarmRowCopy& out)
{
    CAutoLock lock(&m_lock);
    if (IsV7()) {
        if (!InList(m_listV7, row))
            return false;
        const _tagAlarmPair& pair = *m_listV7[row];
        out.hasStart = pair.start != nullptr;
        out.hasEnd = pair.end != nullptr;
        if (pair.start)
            out.start = *pair.start;
        if (pair.end)
            out.end = *pair.end;
        out.startPosition = pair.startPosition;
        out.endPosition = pair.endPosition;
        out.handled = pair.handled;
        out.confirmed = pair.confirmed;
        return true;
    }
    if (!InList(m_listV6, row))
        return false;
    const _tagAlarmEntry& entry = *m_listV6[row];
    out.hasStart = true;
    out.start = *entry.record;
    out.startPosition = entry.position;
    return true;
}

// A text set by SetAlarmCellText wins, even an empty one. Otherwise the row is copied under the
// lock and the text made from the copy, so plug-ins and the geocoder run without the lock held
// here.
std::wstring CAlarmDataManager::GetAlarmCellText(int row, int column)
{
    {
        CAutoLock lock(&m_lock);
        if (const AlarmCellTexts* set = CellTextsAt(row)) {
            const auto found = set->find(column);
            if (found != set->end())
                return found->second;
        }
    }
    AlarmRowCopy copy;
    if (!CopyRow(row, copy))
        return std::wstring();
    return IsV7() ? AlarmCellTextV7(copy, column, Plugins()) : AlarmCellTextV6(copy, column, Plugins());
}

bool CAlarmDataManager::SetAlarmCellText(int row, int column, const std::wstring& text)
{
    CAutoLock lock(&m_lock);
    AlarmCellTexts* set = CellTextsAt(row);
    if (!set)
        return false;
    (*set)[column] = text;
    return true;
}

// Called with the lock held. The returned set lives inside the row, so it must not be used after
// the lock is released.
AlarmCellTexts* CAlarmDataManager::CellTextsAt(int row)
{
    if (IsV7())
        return InList(m_listV7, row) ? &m_listV7[row]->cellTexts : nullptr;
    return InList(m_listV6, row) ? &m_listV6[row]->cellTexts : nullptr;
}

// ------------------------------------------------------------------ removing

void CAlarmDataManager::RemoveAlarmAt(int index)
{
    std::vector<TakenOut> taken;
    const bool v7 = IsV7();
    {
        CAutoLock lock(&m_lock);
        if (v7) {
            if (!InList(m_listV7, index))
                return;
            const auto at = m_listV7.begin() + index;
            // The records are moved out before the erase, which destroys the pair. Finish still
            // needs them for the classes and markers.
            TakeOutPair(**at, taken);
            m_listV7.erase(at);
        } else {
            if (!InList(m_listV6, index))
                return;
            const auto at = m_listV6.begin() + index;
            TakenOut out;
            out.id = AlarmIdKey::Of(*(*at)->record);
            const auto mapped = m_idsV6.find(out.id);
            if (mapped != m_idsV6.end() && mapped->second == at->get())
                m_idsV6.erase(mapped);
            out.first = std::move((*at)->record);
            taken.push_back(std::move(out));
            m_listV6.erase(at);
        }
    }
    Finish(taken, v7);
}

void CAlarmDataManager::RemoveAlarmByGuid(const AlarmIdKey& alarmId)
{
    if (!IsV7())
        return;
    std::vector<TakenOut> taken;
    {
        CAutoLock lock(&m_lock);
        const auto found = m_idsV7.find(alarmId);
        if (found == m_idsV7.end())
            return;
        // The pointer is saved first because TakeOutPair erases the map entry that found refers
        // to.
        _tagAlarmPair* pair = found->second;
        const auto at = std::find_if(m_listV7.begin(), m_listV7.end(),
                                     [pair](const std::unique_ptr<_tagAlarmPair>& p) { return p.get() == pair; });
        TakeOutPair(*pair, taken);
        if (at != m_listV7.end())
            m_listV7.erase(at);
    }
    Finish(taken, true);
}

void CAlarmDataManager::RemoveHandledAlarms()
{
    if (!IsV7())
        return;
    std::vector<TakenOut> taken;
    {
        CAutoLock lock(&m_lock);
        for (auto it = m_listV7.begin(); it != m_listV7.end();) {
            if (!(*it)->handled) {
                ++it;
                continue;
            }
            TakeOutPair(**it, taken);
            // The erase returns the next row, so the loop steps forward itself only for rows it
            // keeps.
            it = m_listV7.erase(it);
        }
    }
    // Handled pairs left the classes when they were marked.
    Finish(taken, false);
}

void CAlarmDataManager::ClearAlarms()
{
    const bool v7 = IsV7();
    std::vector<TakenOut> taken;
    {
        CAutoLock lock(&m_lock);
        if (v7) {
            for (auto& pair : m_listV7)
                TakeOutPair(*pair, taken);
            m_listV7.clear();
            m_idsV7.clear();
        } else {
            for (auto& entry : m_listV6) {
                // The records are collected before the list is cleared, so that Finish can remove
                // their markers and keep some as spares.
                TakenOut out;
                out.id = AlarmIdKey::Of(*entry->record);
                out.first = std::move(entry->record);
                taken.push_back(std::move(out));
            }
            m_listV6.clear();
            m_idsV6.clear();
        }
    }
    // The classes are emptied as a whole rather than record by record.
    Finish(taken, false);
    if (v7)
        Classes().ClearClass(kAllClasses);
}

// ------------------------------------------------------------------ marks

void CAlarmDataManager::UpdateAlarmState(const AlarmIdKey& alarmId, int flags)
{
    if (!IsV7())
        return;
    // Pairs change and go away only on the main thread: the work goes there.
    if (!m_relay.Run([this, alarmId, flags] { UpdateAlarmStateNow(alarmId, flags); }))
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CAlarmDataManager::UpdateAlarmState %d dropped", flags);
}

// Marks are only ever set here, not cleared. Sending the same flags twice changes nothing the
// second time: changed stays false and the classes are not called again for the handled mark.
void CAlarmDataManager::UpdateAlarmStateNow(const AlarmIdKey& alarmId, int flags)
{
    bool changed = false;
    std::vector<_tagGPSVehicleAlarm> leaving;
    {
        CAutoLock lock(&m_lock);
        const auto found = m_idsV7.find(alarmId);
        if (found == m_idsV7.end())
            return;
        _tagAlarmPair& pair = *found->second;
        if ((flags & kFlagConfirmed) && !pair.confirmed) {
            pair.confirmed = 1;
            changed = true;
        }
        if ((flags & kFlagHandled) && !pair.handled) {
            pair.handled = 1;
            changed = true;
            for (const auto* record : {pair.start.get(), pair.end.get()}) {
                // Copies are taken because the classes are called after the lock is released, when
                // the pair is no longer protected.
                if (record)
                    leaving.push_back(*record);
            }
        }
    }
    for (const _tagGPSVehicleAlarm& record : leaving)
        Classes().RemoveAlarm(&record, kAllClasses);
    // Removal needs both the flag and a setting that is not 0. It comes after the marking, and
    // RemoveAlarmByGuid takes the lock itself.
    if ((flags & kFlagRemove) && alarmreads::Settings()->ReadIniInt(INI_ID_ARNORMAL_ALARM_DELETE) != 0)
        RemoveAlarmByGuid(alarmId);
    if (changed)
        RefreshDealWindow(alarmId);
}

void CAlarmDataManager::RefreshDealWindow(const AlarmIdKey& alarmId)
{
    wnd::TargetId target = wnd::kNoTarget;
    int index = -1;
    if (!Links().GetAlarmDealWindow(target, index))
        return;
    _tagGPSVehicleAlarm shown{};
    // The window is known only by a row index, and rows shift as alarms come and go. The id at
    // that row is compared, so a window showing another alarm is not reloaded.
    if (CopyAlarm(index, shown) && AlarmIdKey::Of(shown) == alarmId)
        wnd::Post(target, kMsgAlarmDealReload, static_cast<WPARAM>(index), 0);
}

void CAlarmDataManager::OnAlarmAddressReady(const _tagGPSVehicleAlarm& record)
{
    if (!IsV7())
        return;
    // Only the id goes into the relayed work, so nothing there depends on the caller's record
    // still existing.
    const AlarmIdKey id = AlarmIdKey::Of(record);
    m_relay.Run([this, id] {
        wnd::TargetId target = wnd::kNoTarget;
        int index = -1;
        if (!Links().GetAlarmDealWindow(target, index))
            return;
        {
            CAutoLock lock(&m_lock);
            const auto found = m_idsV7.find(id);
            // The row the window shows must be the very pair this id maps to. If the alarm has
            // gone or the row now holds another, no reload is posted.
            if (found == m_idsV7.end() || !InList(m_listV7, index) || m_listV7[index].get() != found->second)
                return;
        }
        wnd::Post(target, kMsgAlarmDealReload, static_cast<WPARAM>(index), 0);
    });
}

// ------------------------------------------------------------------ types

void CAlarmDataManager::ApplyPluginAlarmTypes()
{
    // The key list is held in a local so that the pointer passed below stays valid during the
    // call. With no keys the count passed is 0.
    const std::vector<int> keys = m_types.GetTypeKeys();
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetPluginAlarmType(keys.data(),
                                                                                 static_cast<int>(keys.size()));
}
