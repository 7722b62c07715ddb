// The alarm classes and the per-type index.
#include "tarvenor/alarm/classes/alarm_classify_manager.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_model_reads.h"
#include "tarvenor/alarm/store/alarm_type_table.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace {

// Sorts alarms into five classes and, beside them, an index by start type; both hold only alarm
// ids grouped by device number. Classes 0 to 3 each take one configurable type, and class 4 takes
// what none of them wants. Adding and removing for all classes keeps the index in step, which lets
// SetClassType refill a class from it when its type changes. One lock guards classes and index;
// type table lookups for an alarm are made before it is taken, and the private helpers expect the
// caller to hold it.
constexpr int kTextOtherClass = 30038;
constexpr int kTextUnknownType = 30053;
constexpr size_t kCollectedIdChars = 35;

// Whether cls names one of the five classes.
bool IsClass(int cls) { return cls >= 0 && cls < CAlarmClassifyManager::kClassCount; }

// Adds an id to a device entry (marked picked when it had none); the growth.
int AddId(AlarmClassDevice& device, const AlarmIdKey& id)
{
    // Only a device without ids is marked, so further alarms don't undo the operator's choice on a
    // device already listed.
    if (device.alarmIds.empty())
        device.checked = 1;
    // The ids form a set, so a repeated alarm adds 0 and the counts stay right.
    return device.alarmIds.insert(id).second ? 1 : 0;
}

// Takes an id out of an entry's device; erases the device when it is left
// without ids. The shrinkage.
int RemoveId(AlarmClassEntry& entry, const std::string& number, const AlarmIdKey& id)
{
    const auto device = entry.devices.find(number);
    if (device == entry.devices.end())
        return 0;
    const int removed = static_cast<int>(device->second.alarmIds.erase(id));
    // No device stays without ids, so the number of devices is also the number of rows. A device
    // that returns later starts as picked again.
    if (device->second.alarmIds.empty())
        entry.devices.erase(device);
    // Keeps the entry's count equal to the ids held by all its devices; removed is 0 or 1.
    entry.count -= removed;
    return removed;
}

} // namespace

CAlarmClassifyManager::CAlarmClassifyManager(CAlarmTypeTable* types) : m_types(types) {}

CAlarmTypeTable& CAlarmClassifyManager::Types()
{
    // Without a table given to the constructor, the data manager's table is used.
    return m_types ? *m_types : CAlarmDataManager::GetInstance()->Types();
}

int CAlarmClassifyManager::StartTypeOf(const _tagGPSVehicleAlarm& record)
{
    // Adding and removing both derive the type here, so an alarm is looked for under the same type
    // it was filed under.
    return Types().GetStartType(record.sAlarmType, record.sSubType);
}

int CAlarmClassifyManager::AddToClass(const std::string& number, const AlarmIdKey& id, int startType, int cls)
{
    AlarmClassEntry& entry = m_classes[cls];
    // Class 4 skips the type test and accepts any alarm it is offered.
    if (startType != entry.type && cls != kOtherClass)
        return 0;
    entry.count += AddId(entry.devices[number], id);
    // Says that the class took the alarm, not that it is new: a repeated id also returns 1, which
    // stops the search in AddAlarm.
    return 1;
}

void CAlarmClassifyManager::RemoveFromClass(const std::string& number, const AlarmIdKey& id, int startType, int cls)
{
    AlarmClassEntry& entry = m_classes[cls];
    if (startType == entry.type || cls == kOtherClass)
        RemoveId(entry, number, id);
}

int CAlarmClassifyManager::AddAlarm(const _tagGPSVehicleAlarm* record, int cls)
{
    if (!record || (!IsClass(cls) && cls != kAllClasses))
        return 0;
    // The start type comes from the type table (its own lock), before ours.
    const int startType = StartTypeOf(*record);
    const std::string number = AlarmDeviceNumber(*record);
    const AlarmIdKey id = AlarmIdKey::Of(*record);
    CAutoLock lock(&m_lock);
    // Filing into a single class leaves the type index untouched.
    if (cls != kAllClasses)
        return AddToClass(number, id, startType, cls);
    // Class 4 comes last, so it gets an alarm only when classes 0 to 3 refused it. With types 5,
    // 7, 9 and 11, an alarm of type 7 stops at class 1 and one of type 8 reaches class 4.
    for (int c = 0; c < kClassCount; ++c) {
        if (AddToClass(number, id, startType, c))
            break;
    }
    // Creates the index entry on the first alarm of a type. It is filled whichever class took the
    // alarm.
    AlarmClassEntry& typed = m_byType[startType];
    typed.type = startType;
    typed.count += AddId(typed.devices[number], id);
    return 1;
}

void CAlarmClassifyManager::RemoveAlarm(const _tagGPSVehicleAlarm* record, int cls)
{
    if (!record || (!IsClass(cls) && cls != kAllClasses))
        return;
    const int startType = StartTypeOf(*record);
    const std::string number = AlarmDeviceNumber(*record);
    const AlarmIdKey id = AlarmIdKey::Of(*record);
    CAutoLock lock(&m_lock);
    if (cls != kAllClasses) {
        RemoveFromClass(number, id, startType, cls);
        return;
    }
    // There is no early stop: class 4 is searched by id whatever the type, and an id it doesn't
    // hold changes nothing.
    for (int c = 0; c < kClassCount; ++c)
        RemoveFromClass(number, id, startType, c);
    const auto typed = m_byType.find(startType);
    if (typed == m_byType.end())
        return;
    RemoveId(typed->second, number, id);
    // Type entries vanish with their last alarm, so SetClassType finds none for a type without
    // alarms.
    if (typed->second.count <= 0)
        m_byType.erase(typed);
}

void CAlarmClassifyManager::ClearClass(int cls)
{
    CAutoLock lock(&m_lock);
    if (cls == kAllClasses) {
        for (AlarmClassEntry& entry : m_classes) {
            entry.devices.clear();
            entry.count = 0;
        }
        // The index goes only when all classes are cleared; clearing one class leaves its alarms
        // in the index. The class types stay in both cases.
        m_byType.clear();
    } else if (IsClass(cls)) {
        m_classes[cls].devices.clear();
        m_classes[cls].count = 0;
    }
}

const AlarmClassEntry& CAlarmClassifyManager::GetClassEntry(int cls)
{
    // Stands in for a class outside the five, so the caller gets a valid, empty entry.
    static const AlarmClassEntry empty;
    return IsClass(cls) ? m_classes[cls] : empty;
}

int CAlarmClassifyManager::GetClassType(int cls)
{
    CAutoLock lock(&m_lock);
    return IsClass(cls) ? m_classes[cls].type : 0;
}

int CAlarmClassifyManager::GetAlarmCount(int cls)
{
    CAutoLock lock(&m_lock);
    if (cls == kAllClasses) {
        int sum = 0;
        for (const AlarmClassEntry& entry : m_classes)
            sum += entry.count;
        return sum;
    }
    return IsClass(cls) ? m_classes[cls].count : 0;
}

std::wstring CAlarmClassifyManager::GetClassName(int cls)
{
    // Decided before any lookup, since class 4 has a fixed text and is not named after an alarm
    // type.
    if (cls == kOtherClass)
        return CLanguage::GetInstance()->GetString(kTextOtherClass);
    if (!IsClass(cls))
        return std::wstring();
    const _tagAlarmTypeName* record = Types().FindAlarmType(GetClassType(cls));
    if (!record)
        return CLanguage::GetInstance()->GetString(kTextUnknownType);
    return FieldText(record->szName, std::size(record->szName));
}

int CAlarmClassifyManager::GetDeviceCount(int cls)
{
    CAutoLock lock(&m_lock);
    return IsClass(cls) ? static_cast<int>(m_classes[cls].devices.size()) : 0;
}

AlarmClassDevice* CAlarmClassifyManager::DeviceAt(int cls, int row, std::string* number)
{
    if (!IsClass(cls) || row < 0 || row >= static_cast<int>(m_classes[cls].devices.size()))
        return nullptr;
    // A row is the device's position in the container, so it can shift when a device is added or
    // removed. The caller must hold the lock while it uses the returned pointer.
    auto it = std::next(m_classes[cls].devices.begin(), row);
    if (number)
        *number = it->first;
    return &it->second;
}

int CAlarmClassifyManager::GetDeviceFlag(int cls, int row)
{
    static int dummy = 0;
    if (cls == kAllClasses)
        return 0;
    CAutoLock lock(&m_lock);
    AlarmClassDevice* device = DeviceAt(cls, row);
    return device ? device->checked : dummy;
}

void CAlarmClassifyManager::SetDeviceFlag(int cls, int row, int value)
{
    // Takes the write when the row doesn't exist, so a stale row changes no device.
    static int dummy = 0;
    if (cls == kAllClasses)
        return;
    CAutoLock lock(&m_lock);
    AlarmClassDevice* device = DeviceAt(cls, row);
    (device ? device->checked : dummy) = value;
}

void CAlarmClassifyManager::SetAllDeviceFlags(int cls, int value)
{
    CAutoLock lock(&m_lock);
    if (!IsClass(cls))
        return;
    for (auto& [number, device] : m_classes[cls].devices)
        device.checked = value;
}

std::wstring CAlarmClassifyManager::GetDeviceCellText(int cls, int row, int column)
{
    std::string number;
    int alarms = 0;
    {
        // Number and count are copied under the lock; the vehicle lookup below runs after its
        // release.
        CAutoLock lock(&m_lock);
        const AlarmClassDevice* device = DeviceAt(cls, row, &number);
        if (!device)
            return std::wstring();
        alarms = static_cast<int>(device->alarmIds.size());
    }
    if (column == 0) {
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(number.c_str());
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, alarmreads::kVehicleName) : std::wstring();
    }
    if (column == 1)
        return std::to_wstring(alarms);
    return std::wstring();
}

int CAlarmClassifyManager::CollectCheckedDevices(int cls, std::map<std::string, long>& out)
{
    if (cls == kAllClasses) {
        // Only the request for all classes empties out. A single class adds to what is there,
        // which is how the loop gathers all five.
        out.clear();
        for (int c = 0; c < kClassCount; ++c)
            CollectCheckedDevices(c, out);
        return static_cast<int>(out.size());
    }
    std::vector<std::string> picked;
    {
        CAutoLock lock(&m_lock);
        if (IsClass(cls)) {
            for (const auto& [number, device] : m_classes[cls].devices) {
                // Only the value 1 counts as picked, not just any nonzero flag.
                if (device.checked == 1)
                    picked.push_back(number);
            }
        }
    }
    for (const std::string& number : picked)
        out.emplace(number, COMMONMGRDEV_FindDvsDeviceByIDNO(number.c_str()));
    // The size of the whole map, including entries that were there before the call.
    return static_cast<int>(out.size());
}

int CAlarmClassifyManager::CollectCheckedAlarms(int cls, std::vector<_tagGPSVehicleAlarm>& out)
{
    if (cls == kAllClasses) {
        out.clear();
        for (int c = 0; c < kClassCount; ++c)
            CollectCheckedAlarms(c, out);
        return static_cast<int>(out.size());
    }
    CAutoLock lock(&m_lock);
    if (IsClass(cls)) {
        for (const auto& [number, device] : m_classes[cls].devices) {
            if (device.checked != 1)
                continue;
            for (const AlarmIdKey& id : device.alarmIds) {
                // Each result is a zeroed record carrying just the device number and the alarm id;
                // the other fields hold no alarm data.
                _tagGPSVehicleAlarm record{};
                std::memcpy(record.szDevIDNO, number.data(), std::min(number.size(), sizeof(record.szDevIDNO)));
                std::memcpy(record.szAlarmId, id.bytes.data(), kCollectedIdChars);
                // Ends the id after its 35 copied bytes.
                record.szAlarmId[kCollectedIdChars] = 0;
                out.push_back(record);
            }
        }
    }
    return static_cast<int>(out.size());
}

void CAlarmClassifyManager::CollectOtherTypes(std::set<int>& out, int except)
{
    CAutoLock lock(&m_lock);
    for (int c = 0; c < kClassCount; ++c) {
        // Type 0 means no type set, so it is never reported as taken.
        if (c != except && m_classes[c].type != 0)
            out.insert(m_classes[c].type);
    }
}

void CAlarmClassifyManager::LoadClassTypes()
{
    std::set<int> used;
    // Starts with the types classes 0 to 3 already hold, so loading gives no class a type that is
    // in use.
    CollectOtherTypes(used, kOtherClass);
    CConfigPelquinINI* settings = alarmreads::Settings();
    for (int c = 0; c < kOtherClass; ++c) {
        const std::wstring text = settings->ReadIniStrEx(INI_ID_ALARM_CLASSIFY, c);
        if (text.empty())
            continue;
        // A text that is no number gives type 0.
        const int type = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
        // The first class wins: if classes 0 and 1 both have 12 stored, class 0 takes it and class
        // 1 keeps the type it had.
        if (used.count(type))
            continue;
        CAutoLock lock(&m_lock);
        // Only the type changes here. Alarms already filed are not moved, as they are in
        // SetClassType.
        m_classes[c].type = type;
        used.insert(type);
    }
}

void CAlarmClassifyManager::SetClassType(int cls, int type)
{
    // Class 4 has no type to choose. Refusing it also keeps entry and other apart below, where one
    // is walked while the other is changed.
    if (cls < 0 || cls >= kOtherClass)
        return;
    CAutoLock lock(&m_lock);
    AlarmClassEntry& entry = m_classes[cls];
    // Choosing the same type again must not rebuild the class, which would reset the operator's
    // picks.
    if (entry.type == type)
        return;
    alarmreads::Settings()->WriteIniStrEx(INI_ID_ALARM_CLASSIFY, cls,
                                                                   std::to_wstring(type));
    AlarmClassEntry& other = m_classes[kOtherClass];
    // Its alarms go to class 4.
    for (const auto& [number, device] : entry.devices) {
        // A device new to class 4 starts as picked; one already there keeps its flag.
        AlarmClassDevice& into = other.devices[number];
        for (const AlarmIdKey& id : device.alarmIds)
            other.count += AddId(into, id);
    }
    // Its new content: the unhandled alarms of the new type.
    const auto typed = m_byType.find(type);
    if (typed != m_byType.end()) {
        // A copy, so the index keeps its own ids. The flags come along too, and they are all 1,
        // because the operator's choices are set only in the classes.
        entry = typed->second;
    } else {
        entry.devices.clear();
        entry.count = 0;
    }
    // Set for both branches, as the empty one still carries the old type.
    entry.type = type;
    // Those alarms leave class 4.
    for (const auto& [number, device] : entry.devices) {
        for (const AlarmIdKey& id : device.alarmIds)
            RemoveId(other, number, id);
    }
}

bool CAlarmClassifyManager::SelectClassType(int cls, const TypePicker& picker)
{
    if (cls < 0 || cls >= kOtherClass || !picker)
        return false;
    std::set<int> others;
    // Leaves out this class's own type, so the picker gets only the types held by the other
    // classes.
    CollectOtherTypes(others, cls);
    const int current = GetClassType(cls);
    // The picker runs without the lock held, so alarms can still be filed while the operator
    // chooses.
    const std::optional<int> picked = picker(Types().GetAlarmTypeMap(), others, current);
    // No choice, or the current type again, changes nothing and returns false.
    if (!picked || *picked == current)
        return false;
    SetClassType(cls, *picked);
    return true;
}
