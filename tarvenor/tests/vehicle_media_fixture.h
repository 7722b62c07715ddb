#pragma once
// The media library against the loopback server with one vehicle in the
// model: "V<id>" with its device "D<id>" of channels 1-4, on a
// sixth-generation server (the vehicle is its own device there, so the
// media server is asked for "V<id>").
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "testsupport/fleet_block.h"

#include <string>
#include <utility>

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

private:
    int m_vehicleId;
    std::string m_vehicleName;
};

} // namespace vehicle_media
