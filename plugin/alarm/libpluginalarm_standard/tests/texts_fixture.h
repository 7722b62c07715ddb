#pragma once
// Set-up of the registry, text and list tests that use the plug-in's code
// directly: the settings store registered (values changed for the run only),
// this program's language table reading a file in which text id N reads
// "[N]", the registry filled against a private action folder, and helpers
// that put vehicles with their devices into the model.
#include "base/fleet_records.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "plugin/alarm/libpluginalarm_standard/plugin_state.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace texts_test {

// "[N]": what the test language file holds for text id N.
inline std::wstring T(int id) { return L"[" + std::to_wstring(id) + L"]"; }

template <size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Once per process: a private home and action folder, the language file and
// the registry.
inline void EnsureTextsEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Removed at exit with everything in it.
    static TempFolder home("pluginalarm-texts");
    TempFolder* folder = &home;
    std::filesystem::create_directories(folder->File("home"));
    setenv("HOME", folder->File("home").c_str(), 1);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();

    static const std::pair<int, int> kRanges[] = {
        {10004, 10004}, {20001, 20001}, {27022, 27022}, {27064, 27064}, {30040, 30052}, {31000, 31200},
        {32100, 32110}, {35212, 35212}, {39772, 39772}, {39799, 39800}, {63000, 63120}, {64008, 64008},
        {69202, 69202}, {84100, 84215}};
    std::u16string text = u"\xFEFF[STRING]\r\n";
    for (const auto& [first, last] : kRanges)
        for (int id = first; id <= last; ++id) {
            const std::string line = std::to_string(id) + "=[" + std::to_string(id) + "]\r\n";
            text.append(line.begin(), line.end());
        }
    const std::string lang = folder->File("english");
    std::ofstream(lang, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(lang));

    std::filesystem::create_directories(folder->File("actions"));
    pluginalarm::SetActionFileFolder(platform::Utf8ToWide(folder->File("actions") + "/"));
    CArmTypeRegistry::GetInstance().Fill();
}

// Vehicles and devices for one test, removed from the model at its end.
class Fleet {
public:
    struct DeviceSetup {
        int id = 0;
        int type = 1;        // 1 VORU, 3 DVS
        int protocol = 0;
        bool main = true;
        std::string channels; // "1,2,3,4"
    };
    struct VehicleSetup {
        int id = 0;
        std::string number;
        std::vector<DeviceSetup> devices;
        std::vector<std::string> ioNames; // count = number of IO inputs
        std::vector<std::string> channelNames;
    };

    ~Fleet()
    {
        COMMONMGRVEHI_UpdateVehiInfo(nullptr, 0, nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(nullptr, 0);
        for (long h : m_devices)
            COMMONFACTORYDEV_DeleteObject(h);
        for (long h : m_vehicles)
            COMMONFACTORYVEHI_DeleteObject(h);
    }

    // Adds the vehicle and publishes every vehicle and device made so far.
    long Add(const VehicleSetup& setup)
    {
        const long vehicle = COMMONFACTORYVEHI_CreateObject(setup.devices.empty() ? 1 : setup.devices[0].type);
        _tagGPSDevInfo info{};
        info.nID = setup.id;
        Put(info.szIDNO, setup.number);
        Put(info.szName, setup.number);
        info.nDevType = setup.devices.empty() ? 1 : setup.devices[0].type;
        info.Names.ucIOCount = static_cast<uint8_t>(setup.ioNames.size());
        for (size_t i = 0; i < setup.ioNames.size() && i < 12; ++i) {
            if (i < 8)
                Put(info.Names.szIONameLow[i], setup.ioNames[i]);
            else
                Put(info.Names.szIONameHigh[i - 8], setup.ioNames[i]);
        }
        for (size_t i = 0; i < setup.channelNames.size() && i < 12; ++i)
            Put(info.Names.szChnName[i], setup.channelNames[i]);
        COMMONVEHICLE_SetDevInfo(vehicle, &info);
        COMMONVEHICLE_SetVehiIDNO(vehicle, setup.number.c_str());
        for (const DeviceSetup& d : setup.devices) {
            const long device = COMMONFACTORYDEV_CreateObject(d.type);
            _tagGPSVehiDevRelation rel{};
            rel.nDevID = d.id;
            Put(rel.szVehiIDNO, setup.number);
            Put(rel.szDevIDNO, "D" + std::to_string(d.id));
            Put(rel.szChnList, d.channels);
            rel.nDevType = d.type;
            rel.cProtocol = static_cast<int8_t>(d.protocol);
            rel.ucMainDev = d.main ? 1 : 0;
            COMMONDEV_SetDevRelationInfo(device, &rel);
            COMMONVEHICLE_AddDevice(vehicle, device);
            m_devices.push_back(device);
        }
        m_vehicles.push_back(vehicle);
        COMMONMGRVEHI_UpdateVehiInfo(m_vehicles.data(), static_cast<int>(m_vehicles.size()), nullptr, 0);
        COMMONMGRDEV_UpdateDevInfo(m_devices.data(), static_cast<int>(m_devices.size()));
        return COMMONMGRVEHI_FindDvsDeviceByID(setup.id);
    }

private:
    std::vector<long> m_vehicles;
    std::vector<long> m_devices;
};

class TextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTextsEnvironment(); }

    void TearDown() override
    {
        for (const auto& [id, value] : m_saved)
            Store()->UpdateIniInt(id, value);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    }

    static CConfigPelquinINI* Store() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // Changes a setting for this test.
    void Setting(int id, int value)
    {
        if (!m_saved.count(id))
            m_saved[id] = Store()->ReadIniInt(id);
        Store()->UpdateIniInt(id, value);
    }

    static void ServerV7(bool on) { CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(on ? 2 : 0); }

    Fleet fleet;

private:
    std::map<int, int> m_saved;
};

} // namespace texts_test
