#pragma once
// The fleet view's tests: the device and vehicle model loaded from a
// loopback server's fleet as a seventh-generation server describes it
// (records editable before the load), settings changed for one test, and
// recorders standing in for the map, device and event panes.
#include "base/device_list_block.h"
#include "base/fleet_records.h"
#include "base/status_records.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "testsupport/sim_fleet_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fleet_test {

inline std::string SourceRoot()
{
    // tarvenor/tests/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// Once per process: the library's settings and language, the program's language.
inline void EnsureEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The library's language from the source tree's program files (the test
    // program's folder has none), then the library's own folders back.
    CMgrConfig placed;
    placed.SetAppPath(std::filesystem::path(SourceRoot() + "/dist/").wstring());
    placed.Init(0);
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CLanguage::GetInstance()->SetLanguageFile(
        std::filesystem::path(SourceRoot() + "/dist/Language/english").wstring());
}

using RecordEdit = sim_model::RecordEdit;

// The fleet's records, edited, loaded into both managers (see
// sim_model::Load); the server generation is set to match.
inline bool LoadModel(const sim::Fleet& fleet, const RecordEdit& edit = {}, bool v7 = true)
{
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(v7 ? 2 : 0);
    return sim_model::Load(fleet, edit, v7);
}

inline void ClearModel()
{
    COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
    COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
    COMMONMGRDEV_FreeDevInfo();
}

template <size_t N>
void PutText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

// Status word 1 bits the tests use.
constexpr uint32_t kValid = 1u << 0;
constexpr uint32_t kAccOn = 1u << 1;
constexpr uint32_t kParked = 1u << 13;
constexpr uint32_t kOverspeed = 1u << 14;

// A running record of a device, at a time later than every earlier one of
// the run (the model takes only newer records).
inline _GPSVehicleState Running(const std::string& deviceId, int32_t longitude, int32_t latitude,
                                uint32_t status1 = kValid, uint32_t speedTenths = 0, uint32_t heading = 0)
{
    static int seconds = 0;
    ++seconds;
    _GPSVehicleState record{};
    PutText(record.szDevIDNO, deviceId);
    record.Gps.GpsTime = GpsTimePack(2024, 5, 1 + (seconds / 86400) % 28, (seconds / 3600) % 24, (seconds / 60) % 60,
                                     seconds % 60);
    record.Gps.nLongitude = longitude;
    record.Gps.nLatitude = latitude;
    record.Gps.uiStatus1 = status1;
    record.Gps.uiSpeedFuel = speedTenths & 0x3FFFu;
    record.Gps.uiDirection = heading & 0x1FFu;
    return record;
}

class FleetTest : public ::testing::Test {
protected:
    explicit FleetTest(int vehicles = 4, int devicesPerVehicle = 1, bool v7 = true)
        : m_fleet(vehicles, devicesPerVehicle), m_v7(v7)
    {
    }

    static void SetUpTestSuite() { EnsureEnvironment(); }

    void SetUp() override
    {
        ASSERT_TRUE(LoadModel(m_fleet, Edit(), m_v7));
    }

    void TearDown() override
    {
        SetCurrentMapPane(nullptr);
        SetCurrentDevicePane(nullptr);
        SetCurrentEventPane(nullptr);
        for (const auto& [id, value] : m_saved)
            Store()->UpdateIniInt(id, value);
        m_saved.clear();
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        ClearModel();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    }

    // Record edits before the load (none by default).
    virtual RecordEdit Edit() { return {}; }
    void Reload(const RecordEdit& edit) { ASSERT_TRUE(LoadModel(m_fleet, edit, m_v7)); }

    static CConfigPelquinINI* Store() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    void Setting(int id, int value)
    {
        if (!m_saved.count(id))
            m_saved[id] = Store()->ReadIniInt(id);
        Store()->UpdateIniInt(id, value);
    }

    // Vehicle i (from 0): id i + 1, first device "10001" + i.
    static long Vehicle(int index) { return COMMONMGRVEHI_FindDvsDeviceByID(index + 1); }
    static int VehicleId(int index) { return index + 1; }
    std::string DeviceOf(int index) const { return m_fleet.Vehicles().at(static_cast<size_t>(index)).deviceId; }

    sim::Fleet m_fleet;
    bool m_v7;

private:
    std::map<int, int> m_saved;
};

// The map pane: every call recorded; entries are handed out as 1000, 1001, ...
class MapRecorder : public IMapPaneLink {
public:
    struct Call {
        std::string what;
        long entry = 0;
        int vehicleId = 0;
        double longitude = 0;
        double latitude = 0;
        int direction = 0;
        int image = 0;
    };

    long PutRowVehicle(int vehicleId) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(Call{"put", 0, vehicleId});
        if (refusePut)
            return 0;
        const long entry = nextEntry++;
        owner[entry] = vehicleId;
        calls.back().entry = entry;
        return entry;
    }
    void RemoveRowVehicle(long entry) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(Call{"remove", entry, Owner(entry)});
        freed.insert(entry);
    }
    void SelectRowVehicle(long entry) override { Add("select", entry); }
    void RedrawRowVehicle(long entry, int vehicleId) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(Call{"redraw", entry, vehicleId});
        CheckLive(entry, vehicleId);
    }
    void SetVehicleInfo(long entry, double longitude, double latitude, int direction, int image) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(Call{"info", entry, Owner(entry), longitude, latitude, direction, image});
        CheckLive(entry, -1);
    }

    std::vector<Call> Calls(const std::string& what = {})
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Call> out;
        for (const Call& call : calls)
            if (what.empty() || call.what == what)
                out.push_back(call);
        return out;
    }
    size_t Count(const std::string& what)
    {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }
    // Entries handed on after they were freed, or for another vehicle than
    // the caller meant.
    std::vector<std::string> Faults()
    {
        std::lock_guard<std::mutex> guard(lock);
        return faults;
    }

    bool refusePut = false;

private:
    void Add(const char* what, long entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(Call{what, entry, Owner(entry)});
        CheckLive(entry, -1);
    }
    int Owner(long entry) const
    {
        const auto it = owner.find(entry);
        return it == owner.end() ? 0 : it->second;
    }
    void CheckLive(long entry, int vehicleId)
    {
        if (freed.count(entry) != 0 || owner.count(entry) == 0)
            faults.push_back("entry " + std::to_string(entry) + " is not live");
        else if (vehicleId >= 0 && Owner(entry) != vehicleId)
            faults.push_back("entry " + std::to_string(entry) + " is not vehicle " + std::to_string(vehicleId) + "'s");
    }

    std::mutex lock;
    std::vector<Call> calls;
    std::map<long, int> owner;
    std::set<long> freed;
    std::vector<std::string> faults;
    long nextEntry = 1000;
};

// The device pane: ticks, selections and reveals by vehicle id.
class DeviceRecorder : public IDevicePaneLink {
public:
    void CheckVehicleItem(int vehicleId, bool checked) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ticks[vehicleId] = checked;
    }
    void SelectVehicleItem(int vehicleId) override
    {
        std::lock_guard<std::mutex> guard(lock);
        selected.push_back(vehicleId);
    }
    void RevealVehicle(int vehicleId) override
    {
        std::lock_guard<std::mutex> guard(lock);
        revealed.push_back(vehicleId);
    }

    std::mutex lock;
    std::map<int, bool> ticks;
    std::vector<int> selected;
    std::vector<int> revealed;
};

} // namespace fleet_test
