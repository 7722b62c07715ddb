#pragma once
// The alarm store: every alarm filed into the event pane's alarm list, newest
// first, until it is removed, cleared or pushed out (at most 100,000 per
// form), and the alarm-type table of the alarm plug-ins. Two forms, chosen per
// call by the server generation: generation 6 keeps one entry per record;
// generation 7 keeps one pair per alarm id (start and end record, with the
// operator's confirmed and handled marks) and files every new pair in the
// alarm classes.
//
// Threads: the store lock guards both lists and both id maps; readers hold it
// while they read an entry. It is released before the alarm classes are
// called and before markers are removed. Changes that other threads ask for
// (UpdateAlarmState from the server library's command thread, the address
// refresh from the geocoder's thread) run on the main thread, where every
// other change runs. Whatever concerns windows goes through IAlarmStoreLinks.
//
// The list glue (columns into a CXListCtrl, cell requests, the row menu) is
// in alarm_list_ui.cpp; everything else here needs no window.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "tarvenor/alarm/store/alarm_cells.h"
#include "tarvenor/alarm/store/alarm_list_rules.h"
#include "tarvenor/alarm/store/alarm_store_links.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/alarm/store/main_thread_relay.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAlarmClassifyManager;
class CAlarmPluginMgr;
class CXListCtrl;
class wxWindow;
struct LVItem;

class CAlarmDataManager : public CStaticObject<CAlarmDataManager> {
public:
    static constexpr int kMaxAlarms = 100000;
    // Marks of UpdateAlarmState.
    static constexpr int kFlagConfirmed = 1;
    static constexpr int kFlagHandled = 2;
    static constexpr int kFlagRemove = 4;
    // The alarm handling window's message: reload the alarm at wParam.
    static constexpr uint32_t kMsgAlarmDealReload = 0x3401;

    // plugins, classes: null for the program's.
    explicit CAlarmDataManager(CAlarmPluginMgr* plugins = nullptr, CAlarmClassifyManager* classes = nullptr);
    virtual ~CAlarmDataManager();
    CAlarmDataManager(const CAlarmDataManager&) = delete;
    CAlarmDataManager& operator=(const CAlarmDataManager&) = delete;

    // The windows and markers the store talks to (null: none).
    void SetLinks(IAlarmStoreLinks* links) { m_links = links; }
    // Registers the store's main-thread target (main thread; AddAlarm does it too).
    bool AttachMainThread() { return m_relay.Attach(); }

    // ---- entries
    // Files an alarm (main thread); receivedPosition: the position block as
    // received, before conversion (may be null). A null record does nothing.
    void AddAlarm(const _tagGPSVehicleAlarm* record, const _tagGPSVehicleGps* receivedPosition);
    int GetAlarmCount();
    // The record at a row (generation 7: the end record, else the start
    // record), null outside the list. Main thread: valid until the row is removed.
    const _tagGPSVehicleAlarm* GetAlarm(int index);
    // A copy of the record at a row; false outside the list. Any thread.
    bool CopyAlarm(int index, _tagGPSVehicleAlarm& out);
    // The generation-7 pair at a row, null outside the list. Main thread.
    _tagAlarmPair* GetAlarmPair(int index);
    // Rows move as alarms come and go; a serial stays with its row's alarm
    // and is never given again. GetAlarmSerial: 0 outside the list;
    // FindAlarmRow: -1 once the alarm left the list.
    uint64_t GetAlarmSerial(int index);
    int FindAlarmRow(uint64_t serial);
    void RemoveAlarmAt(int index);
    // Generation 7 only.
    void RemoveAlarmByGuid(const AlarmIdKey& alarmId);
    void RemoveHandledAlarms();
    void ClearAlarms();
    // The operator's marks of a generation-7 pair (kFlag*). Any thread: off
    // the main thread it is handed to the main thread.
    void UpdateAlarmState(const AlarmIdKey& alarmId, int flags);
    // The address of an alarm's position arrived (any thread).
    void OnAlarmAddressReady(const _tagGPSVehicleAlarm& record);

    // ---- the event pane's alarm list
    void InitAlarmList(CXListCtrl* list);           // alarm_list_ui.cpp
    void GetAlarmText(LVItem* item);                // alarm_list_ui.cpp
    // The row menu at the cursor; the chosen command goes to parent as WM_COMMAND.
    void ShowAlarmMenu(int row, wxWindow* parent);  // alarm_list_ui.cpp
    // The text of one cell (row 0 the newest); empty outside the list.
    std::wstring GetAlarmCellText(int row, int column);
    // Sets the text of one cell of a row over the text the record gives;
    // false outside the list.
    bool SetAlarmCellText(int row, int column, const std::wstring& text);
    // What the row menu depends on, for the row under the cursor (-1: none).
    AlarmMenuFacts GetAlarmMenuFacts(int row);
    // A click and a double click on a row (-1 or a row outside: nothing).
    void LocateAlarm(int row);
    void HandleAlarm(int row);
    void DispatchAlarm(const _tagGPSVehicleAlarm& record);

    // ---- alarm types (the table's operations)
    CAlarmTypeTable& Types() { return m_types; }
    void LoadAlarmTypes() { m_types.LoadAlarmTypes(); }
    const _tagAlarmTypeName* FindAlarmType(int typeKey) { return m_types.FindAlarmType(typeKey); }
    int GetStartType(int type, int subType) { return m_types.GetStartType(type, subType); }
    std::wstring GetAlarmTypeName(int typeKey, long vehicle = 0) { return m_types.GetAlarmTypeName(typeKey, vehicle); }
    std::vector<_tagAlarmTypeName> GetAlarmTypeList() { return m_types.GetAlarmTypeList(); }
    std::map<int, _tagAlarmTypeName> GetAlarmTypeMap() { return m_types.GetAlarmTypeMap(); }
    // Hands every type key of the table to the user's alarm shield.
    void ApplyPluginAlarmTypes();

private:
    // Records taken out of the store, finished after the lock is released.
    struct TakenOut {
        AlarmIdKey id;
        std::unique_ptr<_tagGPSVehicleAlarm> first;
        std::unique_ptr<_tagGPSVehicleAlarm> second;
    };

    bool IsV7() const;
    CAlarmPluginMgr& Plugins();
    CAlarmClassifyManager& Classes();
    IAlarmStoreLinks& Links() { return m_links ? *m_links : m_noLinks; }

    void AddAlarmV6(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received);
    void AddAlarmV7(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received);
    // Under the store lock: the oldest entry out when the list is full.
    std::unique_ptr<_tagAlarmEntry> TrimOldestV6(std::vector<TakenOut>& taken);
    std::unique_ptr<_tagAlarmPair> TrimOldestV7(std::vector<TakenOut>& taken);
    // Under the store lock: a pair out of the id map (its records to taken).
    void TakeOutPair(_tagAlarmPair& pair, std::vector<TakenOut>& taken);
    // Without the lock: markers removed, and (generation 7) the records out
    // of the alarm classes; then the records are freed.
    void Finish(std::vector<TakenOut>& taken, bool fromClasses);
    // The device pane selects the vehicle of the alarm's device.
    void SelectAlarmVehicle(const _tagGPSVehicleAlarm& record);
    // A record buffer holding a copy of record: a spare one when there is one.
    std::unique_ptr<_tagGPSVehicleAlarm> CopyRecord(const _tagGPSVehicleAlarm& record);
    void UpdateAlarmStateNow(const AlarmIdKey& alarmId, int flags);
    void RefreshDealWindow(const AlarmIdKey& alarmId);

    // Under the store lock: the texts set over the row's cells, null outside the list.
    AlarmCellTexts* CellTextsAt(int row);
    // A copy of the row's entry or pair, read under the store lock.
    bool CopyRow(int row, AlarmRowCopy& out);

    CAlarmPluginMgr* m_plugins;
    CAlarmClassifyManager* m_classes;
    IAlarmStoreLinks* m_links = nullptr;
    CNoAlarmStoreLinks m_noLinks;

    CMutexLock m_lock;
    std::deque<std::unique_ptr<_tagAlarmEntry>> m_listV6;
    std::unordered_map<AlarmIdKey, _tagAlarmEntry*, AlarmIdHash> m_idsV6;
    std::deque<std::unique_ptr<_tagAlarmPair>> m_listV7;
    std::unordered_map<AlarmIdKey, _tagAlarmPair*, AlarmIdHash> m_idsV7;
    // Record buffers of alarms pushed out, kept for the next ones (a few).
    std::vector<std::unique_ptr<_tagGPSVehicleAlarm>> m_spareRecords;
    // The last serial given; rows are newest first, so serials fall down the list.
    uint64_t m_lastSerial = 0;

    CAlarmTypeTable m_types;
    CMainThreadRelay m_relay;
};
