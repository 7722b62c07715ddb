// Starts the map component on the loopback server's tiles, with the shipped
// region outlines, as the map window tests need it.
#pragma once

#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/mapview_map.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/program_paths.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace map_tiles_env {

// Call through ASSERT_NO_FATAL_FAILURE.
inline void StartMapOnLoopbackTiles(uint16_t directoryPort)
{
    mapview::SetRegionFolder(fleet_test::SourceRoot() + "/dist/AdministrativeRegion/");
    const std::string folder = platform::UserConfigDir() + "Map/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "map.ini")
        << "[Tiles]\nUrl=http://{server}:{port}/tiles/{type}/{z}/{x}/{y}.png\nTimeoutMs=1500\nRetryMs=300\n";
    ASSERT_EQ(MAP_Initialize(), 0);
    ASSERT_EQ(MAP_SetMapIPPort(L"127.0.0.1", directoryPort), 0);
}

// An administrator whose saved map (type 1) opens over the demo fleet's
// routes at the given zoom.
inline void AdministratorMapAt(int zoom)
{
    _tagUserPrivilege administrator{};
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(administrator);
    _tagUserMapConfig config{};
    config.nMapType = 1;
    config.nCentreLongitude = 113950000;
    config.nCentreLatitude = 22550000;
    config.nZoom = zoom;
    CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
}

} // namespace map_tiles_env
