#pragma once
// The media library against the loopback server with one vehicle in the
// model: "V<id>" with its device "D<id>" of channels 1-4, on a
// sixth-generation server (the vehicle is its own device there, so the
// media server is asked for "V<id>").
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "testsupport/fleet_block.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vehicle_media {

class OneVehicleFixture : public media_test::MediaSimFixture {
protected:
    OneVehicleFixture(int vehicleId, std::string vehicleName)
        : m_vehicleId(vehicleId), m_vehicleName(std::move(vehicleName))
    {
    }

    void SetUp() override
    {
        MediaSimFixture::SetUp();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        ASSERT_TRUE(test_fleet::LoadNumbered({{m_vehicleId, m_vehicleName}}, 1000));
    }
    void TearDown() override
    {
        MediaSimFixture::TearDown();
        test_fleet::Clear();
    }

    int VehicleId() const { return m_vehicleId; }

private:
    int m_vehicleId;
    std::string m_vehicleName;
};

// The vehicle online with the device that carries its video, the theme's
// colours loaded (the cells paint with them), and whatever a test changes of
// the numbered settings and the user's privileges put back after it.
class OnlineVehicleFixture : public OneVehicleFixture {
protected:
    using OneVehicleFixture::OneVehicleFixture;

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        test_fleet::SetOnline(VehicleId(), true);
        COMMONDEV_SetOnline(COMMONVEHICLE_GetDevInfo(test_fleet::FindVehicle(VehicleId()), 9), 1);
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
    }
    void TearDown() override
    {
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(nullptr, 0);
        // Last changed first, so that a setting set twice gets its first value back.
        for (auto saved = m_savedSettings.rbegin(); saved != m_savedSettings.rend(); ++saved)
            Settings()->UpdateIniInt(saved->first, saved->second);
        m_savedSettings.clear();
        OneVehicleFixture::TearDown();
    }

    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // Sets a numbered setting for this test; it is put back after the test,
    // also when the test changed it again on its own.
    void SetSetting(int id, int value)
    {
        m_savedSettings.emplace_back(id, Settings()->ReadIniInt(id));
        Settings()->UpdateIniInt(id, value);
    }
    void SetPrivileges(const std::vector<int32_t>& privileges)
    {
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(privileges.data(),
                                                                         static_cast<int>(privileges.size()));
    }

private:
    std::vector<std::pair<int, int>> m_savedSettings;
};

} // namespace vehicle_media
