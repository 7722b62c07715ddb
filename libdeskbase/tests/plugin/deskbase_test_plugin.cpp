// A plug-in that reaches the library's objects through their holders, as the
// program's plug-ins do. The shared tests load it and compare.
#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"

#define TEST_PLUGIN_API extern "C" __attribute__((visibility("default")))

// The holder's instance as this plug-in sees it: 0 CMgrConfig, 1 CLangMgr,
// 2 CConfigPelquinINI, 3 CMgrAppInfo, 4 CSvrVer, 5 CVersionsMgr; null for
// another number.
TEST_PLUGIN_API void* DeskbaseTestPlugin_Instance(int which)
{
    switch (which) {
    case 0: return CStaticObject<CMgrConfig>::GetInstance();
    case 1: return CStaticObject<CLangMgr>::GetInstance();
    case 2: return CStaticObject<CConfigPelquinINI>::GetInstance();
    case 3: return CStaticObject<CMgrAppInfo>::GetInstance();
    case 4: return CStaticObject<CSvrVer>::GetInstance();
    case 5: return CStaticObject<CVersionsMgr>::GetInstance();
    default: return nullptr;
    }
}

// Changes settings of the shared objects from the plug-in's side.
TEST_PLUGIN_API void DeskbaseTestPlugin_SetServerVersion(int version)
{
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(version);
}

TEST_PLUGIN_API void DeskbaseTestPlugin_SetEditionMask(int mask)
{
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(mask);
}

// What the plug-in reads back.
TEST_PLUGIN_API int DeskbaseTestPlugin_ServerVersion()
{
    return CStaticObject<CSvrVer>::GetInstance()->GetSvrVer();
}

// The plug-in's own theme-folder object of the controls library: one per
// module, not shared.
TEST_PLUGIN_API void* DeskbaseTestPlugin_PathManager()
{
    return CPathManager::GetInstance();
}
