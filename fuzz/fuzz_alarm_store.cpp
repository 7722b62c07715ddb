// The alarm store and the alarm classes fed arbitrary 748-byte alarm records
// (and alarm-type names as the plug-ins report them), then asked for every
// cell of every row and every class: nothing may crash or read past a
// record, ids are compared over their 36 bytes, and the counts hold.
//
// Input: byte 0 bit 0 the server generation (1: 7), byte 1 the number of
// 528-byte type-name records that follow (at most 4), then 748-byte alarm
// records; each record's last byte chooses what else happens after it is
// filed (a mark, a removal, a class type).
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include "libdeskbase/settings/svr_ver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRecordBytes = sizeof(_tagGPSVehicleAlarm);
constexpr size_t kNameBytes = sizeof(_tagAlarmTypeName);
constexpr int kColumns = 13;

struct StoreAndClasses {
    explicit StoreAndClasses(CAlarmPluginMgr* plugins) : store(plugins, &classes), classes(&store.Types()) {}
    CAlarmDataManager store;
    CAlarmClassifyManager classes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool v7 = (data[0] & 1) != 0;
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(v7 ? 2 : 0);
    CAlarmPluginMgr plugins; // no plug-in: the texts of the table alone
    StoreAndClasses filed(&plugins);
    CAlarmDataManager& store = filed.store;
    CAlarmClassifyManager& classes = filed.classes;

    size_t at = 2;
    for (int n = 0; n < (data[1] & 3) && at + kNameBytes <= size; ++n, at += kNameBytes) {
        _tagAlarmTypeName name;
        std::memcpy(&name, data + at, kNameBytes);
        store.Types().AddAlarmTypeName(name);
    }
    int added = 0;
    for (; at + kRecordBytes <= size; at += kRecordBytes) {
        _tagGPSVehicleAlarm record;
        std::memcpy(&record, data + at, kRecordBytes);
        _tagGPSVehicleGps received = record.Gps;
        store.AddAlarm(&record, (record.ucReserved[0] & 1) ? &received : nullptr);
        ++added;
        const uint8_t op = record.ucReserved[59];
        switch (op % 6) {
        case 1:
            store.UpdateAlarmState(AlarmIdKey::Of(record), op >> 3);
            break;
        case 2:
            store.RemoveAlarmAt(static_cast<int8_t>(record.ucReserved[58]));
            break;
        case 3:
            store.RemoveHandledAlarms();
            break;
        case 4:
            classes.SetClassType(record.ucReserved[58] % 5, AlarmTypeKey(record));
            break;
        case 5:
            store.RemoveAlarmByGuid(AlarmIdKey::Of(record));
            break;
        default:
            break;
        }
    }

    const int count = store.GetAlarmCount();
    if (count < 0 || count > added)
        std::abort();
    for (int row = -1; row <= count; ++row) {
        for (int column = -1; column <= kColumns; ++column)
            store.GetAlarmCellText(row, column);
        store.GetAlarmMenuFacts(row);
    }
    int sum = 0;
    for (int cls = 0; cls < CAlarmClassifyManager::kClassCount; ++cls) {
        sum += classes.GetAlarmCount(cls);
        classes.GetClassName(cls);
        const int devices = classes.GetDeviceCount(cls);
        for (int row = 0; row <= devices; ++row) {
            for (int column = 0; column < 3; ++column)
                classes.GetDeviceCellText(cls, row, column);
        }
        // Every device entry holds an alarm; the count is their sum.
        int ids = 0;
        for (const auto& [number, device] : classes.GetClassEntry(cls).devices) {
            if (device.alarmIds.empty())
                std::abort();
            ids += static_cast<int>(device.alarmIds.size());
        }
        if (ids != classes.GetAlarmCount(cls))
            std::abort();
    }
    if (sum != classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses) || (!v7 && sum != 0))
        std::abort();
    store.ClearAlarms();
    if (store.GetAlarmCount() != 0 || classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses) != 0)
        std::abort();
    return 0;
}
