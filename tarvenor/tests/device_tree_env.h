#pragma once
// What the device-tree tests share: the library's settings and English
// texts from the sources, a logged-in user with a per-user folder (for
// TreeInfo.ini), the server generation and application record, and a small
// fleet in the model:
//
//   Zulu Co (10)            Company car (8, offline)
//     North (11)            Bus (1), bus (2), Zed (4, type 2), Able (5, type 2),
//                           Alpha (3, offline)
//     Alpha (12)            -
//   Bravo Co (20)
//     Harbour (21)          Harbour 1 (7, 8 channels)
//   (no group)              Lone (6, offline)
//
// Online: 1, 2, 4, 5, 7.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "testsupport/fleet_block.h"

#include <filesystem>
#include <string>

namespace device_tree_env {

// The build's program folder (the tests run from <build>/tests/).
inline std::wstring ProgramFolder()
{
    return std::filesystem::path(GetModuleDir() + "../bin/").lexically_normal().wstring();
}

// Settings, texts and the per-user folder of user `user` on a test server.
inline void StartSession(const wchar_t* user)
{
    CMgrConfig* config = CStaticObject<CMgrConfig>::GetInstance();
    config->SetAppPath(ProgramFolder());
    config->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", 6605, L"", user, L"", L"127.0.0.1");
    config->Init(1);
    CLanguage::GetInstance()->SetLanguageFile(ProgramFolder() + L"Language/english");
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    // No server's application record yet: one that an earlier login left
    // (texts in UTF-8) would name a sixth-generation server's channels from
    // fields this fleet leaves empty.
    CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
}

inline test_fleet::Fleet SmallFleet()
{
    test_fleet::Fleet fleet;
    fleet.groups = {{10, "Zulu Co", 0}, {11, "North", 10}, {12, "Alpha", 10}, {20, "Bravo Co", 0}, {21, "Harbour", 20}};
    fleet.vehicles = {{1, "Bus", 11},       {2, "bus", 11},         {3, "Alpha", 11},   {4, "Zed", 11, 2},
                      {5, "Able", 11, 2},   {6, "Lone", 0},         {7, "Harbour 1", 21, 1, 8},
                      {8, "Company car", 10}};
    return fleet;
}

inline constexpr int kOnline[] = {1, 2, 4, 5, 7};

inline bool LoadSmallFleet()
{
    if (!test_fleet::Load(SmallFleet()))
        return false;
    for (int id : kOnline)
        test_fleet::SetOnline(id, true);
    return true;
}

} // namespace device_tree_env
