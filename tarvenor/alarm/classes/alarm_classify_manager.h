#pragma once
// The alarm classes: unhandled generation-7 alarms sorted into five classes,
// each grouped by device with a per-device check mark. Classes 0 to 3 each
// take the alarms of one start type the operator picks (setting 187), class 4
// every other alarm. A per-type index holds every unhandled alarm by start
// type, so that a class can be refilled when its type changes.
//
// Invariant: every count equals the number of alarm ids in its device
// entries, and a device entry is erased when its last alarm id leaves (in the
// classes and in the per-type index alike).
//
// One lock over everything; it is never held while the alarm store's lock is
// taken (the store calls here only with its own lock released).
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "tarvenor/alarm/store/alarm_store_records.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CAlarmTypeTable;
struct LVItem;
struct _tagAlarmTypeName;

struct AlarmClassDevice {
    int checked = 0;                 // 1: the device is picked
    std::set<AlarmIdKey> alarmIds;
};

struct AlarmClassEntry {
    int type = 0;                    // the start type taken; 0 while not chosen
    int count = 0;                   // alarm ids filed
    std::map<std::string, AlarmClassDevice> devices; // by device number
};

class CAlarmClassifyManager : public CStaticObject<CAlarmClassifyManager> {
public:
    static constexpr int kClassCount = 5;
    static constexpr int kOtherClass = 4;
    static constexpr int kAllClasses = -2;

    // types: the table that gives start types and names (null: the store's).
    explicit CAlarmClassifyManager(CAlarmTypeTable* types = nullptr);
    CAlarmClassifyManager(const CAlarmClassifyManager&) = delete;
    CAlarmClassifyManager& operator=(const CAlarmClassifyManager&) = delete;

    // 1 when filed (for -2: always, in the first class that takes it and in
    // the per-type index), 0 when the class does not take the alarm.
    int AddAlarm(const _tagGPSVehicleAlarm* record, int cls);
    void RemoveAlarm(const _tagGPSVehicleAlarm* record, int cls);
    // Empties a class (its type stays); -2 all five and the per-type index.
    void ClearClass(int cls);

    // An index outside 0..4 gives an empty entry. Main thread (no lock held
    // on the reference).
    const AlarmClassEntry& GetClassEntry(int cls);
    int GetClassType(int cls);
    // -2: the sum over the five classes.
    int GetAlarmCount(int cls);
    std::wstring GetClassName(int cls);
    int GetDeviceCount(int cls);
    // The check mark of the device entry at a row (map order); -2 reads 0
    // and writes nothing, a row beyond the devices a dummy.
    int GetDeviceFlag(int cls, int row);
    void SetDeviceFlag(int cls, int row, int value);
    void SetAllDeviceFlags(int cls, int value);
    // Column 0 the name of the vehicle owning the device, 1 its alarm count.
    std::wstring GetDeviceCellText(int cls, int row, int column);
    // The same for a list's cell request (alarm_classes_list_ui.cpp).
    void GetDeviceCellText(int cls, LVItem* item);

    // The picked devices (number and device handle); -2 clears out first and
    // takes all five classes. The number of devices in out.
    int CollectCheckedDevices(int cls, std::map<std::string, long>& out);
    // One 748-byte record per alarm id of the picked devices, zero but for
    // the device number and the alarm id (35 characters and a zero).
    int CollectCheckedAlarms(int cls, std::vector<_tagGPSVehicleAlarm>& out);
    // The non-zero types of every class but except.
    void CollectOtherTypes(std::set<int>& out, int except);

    // The types of classes 0-3 from setting 187; a type already taken by an
    // earlier class is skipped.
    void LoadClassTypes();
    // A new type for class 0-3: its alarms go to class 4, and the alarms of
    // the new type come out of class 4 into it.
    void SetClassType(int cls, int type);
    // The operator picks the type: picker(type map, types of the other
    // classes, current type) gives the type or nothing. True when changed.
    using TypePicker = std::function<std::optional<int>(const std::map<int, _tagAlarmTypeName>& types,
                                                        const std::set<int>& otherTypes, int current)>;
    bool SelectClassType(int cls, const TypePicker& picker);

private:
    CAlarmTypeTable& Types();
    int StartTypeOf(const _tagGPSVehicleAlarm& record);
    int AddToClass(const std::string& number, const AlarmIdKey& id, int startType, int cls);
    void RemoveFromClass(const std::string& number, const AlarmIdKey& id, int startType, int cls);
    AlarmClassDevice* DeviceAt(int cls, int row, std::string* number = nullptr);

    CAlarmTypeTable* m_types;
    CMutexLock m_lock;
    AlarmClassEntry m_classes[kClassCount];
    std::map<int, AlarmClassEntry> m_byType;
};
