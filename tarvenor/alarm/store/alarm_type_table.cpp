// The alarm-type table, filled from the alarm plug-ins.
#include "tarvenor/alarm/store/alarm_type_table.h"

#include "libdeskbase/model/common_vehicle.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <iterator>

using alarmreads::kVehicleInputName;

std::wstring FieldText(const char16_t* field, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && field[length] != 0)
        ++length;
    return platform::Utf16ToWide(std::u16string_view(field, length));
}

CAlarmTypeTable::CAlarmTypeTable(CAlarmPluginMgr* plugins) : m_plugins(plugins) {}

// The lock stays held while the plug-ins report. Each name comes back through OnAlarmTypeName to
// AddAlarmTypeName, which locks again, so the lock must be re-entrant.
void CAlarmTypeTable::LoadAlarmTypes()
{
    CAutoLock lock(&m_lock);
    // One stored key is enough to end the loading for good, so pointers handed out by
    // FindAlarmType are not undone by a later reload.
    if (!m_byKey.empty())
        return;
    // With no keys left, nothing in m_byKey points into the records, so they can be cleared.
    m_records.clear();
    CAlarmPluginMgr* plugins = m_plugins ? m_plugins : CAlarmPluginMgr::GetInstance();
    plugins->GetAlarmShield(this, &CAlarmTypeTable::OnAlarmTypeName);
}

void CAlarmTypeTable::OnAlarmTypeName(void* user, const _tagAlarmTypeName* record)
{
    if (user && record)
        static_cast<CAlarmTypeTable*>(user)->AddAlarmTypeName(*record);
}

void CAlarmTypeTable::AddAlarmTypeName(const _tagAlarmTypeName& record)
{
    if (record.szName[0] == 0)
        return;
    CAutoLock lock(&m_lock);
    // The map keeps the address of this element. Appending to a deque leaves its elements in
    // place; a vector could move them and leave the keys dangling.
    const _tagAlarmTypeName& kept = m_records.emplace_back(record);
    // emplace does not replace an existing key, so the first record wins. A later duplicate still
    // goes into m_records, so the list can hold records that no key reaches.
    m_byKey.emplace(kept.nStartType, &kept);
    if (kept.nEndType != -1)
        m_byKey.emplace(kept.nEndType, &kept);
}

const _tagAlarmTypeName* CAlarmTypeTable::FindLoaded(int typeKey)
{
    const auto found = m_byKey.find(typeKey);
    return found == m_byKey.end() ? nullptr : found->second;
}

const _tagAlarmTypeName* CAlarmTypeTable::FindAlarmType(int typeKey)
{
    CAutoLock lock(&m_lock);
    // Loading under the lock already held makes the fill and the lookup one step for other
    // threads.
    LoadAlarmTypes(); // the lock is re-entrant
    return FindLoaded(typeKey);
}

// Brings the start and the end type of an alarm to one key. Type 113 with sub-type 2 is looked up
// as 2 * 65536 + 113 = 131185; a key without a record comes back unchanged.
int CAlarmTypeTable::GetStartType(int type, int subType)
{
    const int key = AlarmTypeKey(type, subType);
    const _tagAlarmTypeName* record = FindAlarmType(key);
    return record ? record->nStartType : key;
}

std::wstring CAlarmTypeTable::GetAlarmTypeName(int typeKey, long vehicle)
{
    const _tagAlarmTypeName* record = FindAlarmType(typeKey);
    if (!record)
        return std::wstring();
    const int start = record->nStartType;
    // The test uses the record's start type, not the key asked for, so an end type gets the same
    // input name. Start type 21 reads input index 2.
    if (vehicle != 0 && start >= 19 && start <= 26)
        return COMMONVEHICLE_GetDevStr(vehicle, kVehicleInputName, start - 19);
    if (vehicle != 0 && start >= 41 && start <= 44)
        return COMMONVEHICLE_GetDevStr(vehicle, kVehicleInputName, start - 41);
    return FieldText(record->szName, std::size(record->szName));
}

std::vector<_tagAlarmTypeName> CAlarmTypeTable::GetAlarmTypeList()
{
    LoadAlarmTypes();
    CAutoLock lock(&m_lock);
    return std::vector<_tagAlarmTypeName>(m_records.begin(), m_records.end());
}

std::map<int, _tagAlarmTypeName> CAlarmTypeTable::GetAlarmTypeMap()
{
    LoadAlarmTypes();
    CAutoLock lock(&m_lock);
    std::map<int, _tagAlarmTypeName> copy;
    // A record with both a start and an end type is copied twice, once under each key.
    for (const auto& [key, record] : m_byKey)
        copy.emplace(key, *record);
    return copy;
}

std::vector<int> CAlarmTypeTable::GetTypeKeys()
{
    LoadAlarmTypes();
    CAutoLock lock(&m_lock);
    std::vector<int> keys;
    for (const auto& [key, record] : m_byKey)
        keys.push_back(key);
    return keys;
}
