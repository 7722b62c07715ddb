#pragma once
// The alarm-type table: the names of the alarm types the alarm plug-ins
// report, in the order they reported them, and by type key (each name under
// its start type and, when it has one, its end type; the first record of a
// key stays). It is filled from the plug-ins on first use and asked again at
// every use while it stays empty. Any thread; one lock.
#include "base/alarm_plugin_records.h"
#include "base/mutex_lock.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class CAlarmPluginMgr;

class CAlarmTypeTable {
public:
    // plugins: the manager asked for the names (null: the program's).
    explicit CAlarmTypeTable(CAlarmPluginMgr* plugins = nullptr);
    CAlarmTypeTable(const CAlarmTypeTable&) = delete;
    CAlarmTypeTable& operator=(const CAlarmTypeTable&) = delete;

    // Fills the table from the plug-ins while it is empty.
    void LoadAlarmTypes();
    // The callback given to the plug-ins (user: the table).
    static void OnAlarmTypeName(void* user, const _tagAlarmTypeName* record);
    // Appends one record (ignored when its name is empty).
    void AddAlarmTypeName(const _tagAlarmTypeName& record);

    // The record of a type key, null when the table has none. Records stay
    // where they are once the table is filled.
    const _tagAlarmTypeName* FindAlarmType(int typeKey);
    // The start type of the type key's record, else the key itself.
    int GetStartType(int type, int subType);
    // The record's name (empty without one); with a vehicle, the names of
    // input alarms (start types 19..26 and 41..44) are the vehicle's input names.
    std::wstring GetAlarmTypeName(int typeKey, long vehicle = 0);
    std::vector<_tagAlarmTypeName> GetAlarmTypeList();
    std::map<int, _tagAlarmTypeName> GetAlarmTypeMap();
    // Every type key of the table, in key order.
    std::vector<int> GetTypeKeys();

private:
    const _tagAlarmTypeName* FindLoaded(int typeKey);

    CAlarmPluginMgr* m_plugins;
    CMutexLock m_lock;
    std::deque<_tagAlarmTypeName> m_records; // reported order; elements never move
    std::map<int, const _tagAlarmTypeName*> m_byKey;
};

// The text of a fixed UTF-16 field: up to its first zero, never beyond it.
std::wstring FieldText(const char16_t* field, size_t capacity);
