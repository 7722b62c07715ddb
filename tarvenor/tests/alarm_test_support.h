#pragma once
// What the alarm host, store and classes tests share: plug-in folders laid
// out in a private root with the test modules (or the real plug-in), the
// modules' call log, alarm records, a small fleet in the model and the
// settings placed in the test's own folders.
#include "base/status_records.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/tests/plugin_root_support.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace alarm_test_support {

namespace fs = std::filesystem;

// A plug-in root with test modules libpluginalarm_<module>.so copied into
// it, and the log the test modules write.
class PluginRoot : public plugin_root_support::ModuleRoot {
public:
    PluginRoot() : ModuleRoot("alarm-plugins", "TEST_ALARM_PLUGIN_LOG", TEST_ALARM_PLUGIN_DIR, "libpluginalarm_") {}
};

// An alarm record: device number, 36-byte id (shorter texts zero-padded),
// type, sub-type, first parameter, packed time and position.
inline _tagGPSVehicleAlarm MakeAlarm(const std::string& device, const std::string& id, int16_t type,
                                     int16_t subType = 0, int32_t param = 0, uint32_t time = 0)
{
    _tagGPSVehicleAlarm record{};
    std::memcpy(record.szDevIDNO, device.data(), std::min(device.size(), sizeof(record.szDevIDNO)));
    std::memcpy(record.szAlarmId, id.data(), std::min(id.size(), sizeof(record.szAlarmId)));
    record.sAlarmType = type;
    record.sSubType = subType;
    record.nParam1 = param;
    record.AlarmTime = time;
    return record;
}

// A packed device time.
constexpr uint32_t PackedTime(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<uint32_t>((year - 2000) | (month << 6) | (day << 10) | (hour << 15) | (minute << 20) |
                                 (second << 26));
}

template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = 0;
}

// Group 1 with vehicle "V<n>" named "Truck <n>" (device "D<n>", device id
// 1000 + n, vehicle id n) for each n; the input names "In1".."In8". The
// vehicles of mobileIds have a mobile device (device type 2). Loaded into the
// model once per process (later calls keep the first fleet).
inline bool LoadFleet(const std::vector<int32_t>& ids, const std::vector<int32_t>& mobileIds = {})
{
    // Loaded once, and again when another test of the process cleared the
    // model or loaded a fleet of its own with the same vehicle ids.
    if (!ids.empty()) {
        const long loaded = COMMONMGRVEHI_FindDvsDeviceByID(ids.front());
        if (loaded != 0 && COMMONVEHICLE_GetDevStr(loaded, 1) == L"Truck " + std::to_wstring(ids.front()))
            return true;
    }
    std::vector<_tagGPSDEVGroup> groups(1);
    groups[0].nID = 1;
    PutText(groups[0].szName, "Fleet");
    std::vector<_tagGPSDevInfo> vehicles;
    std::vector<_tagGPSVehiDevRelation> relations;
    for (int32_t id : ids) {
        _tagGPSDevInfo v{};
        v.nID = id;
        PutText(v.szIDNO, "V" + std::to_string(id));
        PutText(v.szName, "Truck " + std::to_string(id));
        const bool mobile = std::count(mobileIds.begin(), mobileIds.end(), id) != 0;
        v.nDevType = mobile ? 2 : 1;
        v.nGroup = 1;
        v.ucChnCount = 4;
        v.Names.ucIOCount = 8;
        for (int n = 0; n < 8; ++n)
            PutText(v.Names.szIONameLow[n], "In" + std::to_string(n + 1));
        vehicles.push_back(v);
        _tagGPSVehiDevRelation r{};
        r.nDevID = 1000 + id;
        PutText(r.szVehiIDNO, "V" + std::to_string(id));
        PutText(r.szDevIDNO, "D" + std::to_string(id));
        PutText(r.szChnList, "1,2,3,4");
        r.nDevType = mobile ? 2 : 1;
        r.ucMainDev = 1;
        relations.push_back(r);
    }
    std::vector<uint8_t> block(12);
    const int32_t counts[3] = {1, static_cast<int32_t>(vehicles.size()), static_cast<int32_t>(relations.size())};
    std::memcpy(block.data(), counts, sizeof counts);
    auto append = [&block](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        block.insert(block.end(), b, b + n);
    };
    append(groups.data(), groups.size() * sizeof(_tagGPSDEVGroup));
    append(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
    append(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));
    deskbase::FleetLoad load;
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

// The settings of the test process placed in its own folders, and the server
// generation of one test (put back to 6 afterwards).
class AlarmSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMgrConfig placed;
        placed.Init(0);
        Settings().Init();
    }
    void TearDown() override { SetGeneration(6); }

    static void SetGeneration(int generation)
    {
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(generation == 7 ? 2 : 0);
    }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }
};

} // namespace alarm_test_support
