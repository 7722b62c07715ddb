// The library's process-wide objects, defined in one place so that they are
// built in the order written here while the library loads and destroyed in
// the reverse order when it unloads.
//
// Every object is initialised through Build, which writes the object's name
// into the construction log as that object's own initialisation begins, and
// registers the record of its destruction right before the object's
// constructor runs. The runtime runs exit registrations in reverse order, and
// the object's destructor is registered right after its constructor ends, so
// that record runs right after the object is destroyed. Both logs therefore
// show the order in which the objects really are built and destroyed, not
// the order of a list.
#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/io_alarm_store.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/model/managers/change_recorder.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/device/factory_vehicle.h"
#include "libdeskbase/model/images/dev_img_mgr.h"
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

// What the library means to build, in order (library_objects.h).
const char* const kOrder[] = {
    "CAdministrativeRegion",
    "CMgrConfig",   "CLangMgr",   "CConfigPelquinINI", "CVMgrMyMapInfomation",      "CVehicleBaseMgr", "CVMgrDevice",
    "CLIENT_LAYOUT", "CONFIG",    "MAP", "CConfigSystemName",                    "CMgrAppInfo", "CGPSAddreeParseManager",
    "CSvrVer",      "CVersionsMgr", "CGpsConvert", "CVMgrDeviceUserAlarmShield", "CJuxaIOStatusStore", "LANGUAGE",             "LANG",        "COUNT",
    "NAME", "CLayoutMgr", "CUserPrivilegeManger", "CUIManager", "CUserMapConfig",         "CMgrLogo", "CVehiChangeRecorder", "CFactoryDevice", "CFactoryVehicle", "CDevImgMgr", "CPathManager", "CRequestTalkbackMgr", "CTreeRootMgr",
};
constexpr int kCount = static_cast<int>(sizeof kOrder / sizeof kOrder[0]);

// The construction log. Constant-initialised, so usable before any object
// of this file is built; written only while the library loads, on the one
// thread that loads it.
constexpr int kLogCapacity = 64;
const char* g_built[kLogCapacity] = {};
std::atomic<int> g_builtCount{0};
std::atomic<deskbase::UnloadObserver> g_observer{nullptr};

// An object's name as a template argument: each object gets its own
// destruction record, a plain function the exit registration can take.
template <size_t N>
struct ObjectName {
    char text[N];
    constexpr ObjectName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <ObjectName Name>
void RecordDestroyed()
{
    if (const deskbase::UnloadObserver observer = g_observer.load())
        observer(Name.text);
}

// The initialiser of each object below (returned as a prvalue, so the object
// itself is built here, in place, with no copy).
template <ObjectName Name, class T, class... Args>
T Build(Args&&... args)
{
    const int index = g_builtCount.load();
    if (index < kLogCapacity) {
        g_built[index] = Name.text;
        g_builtCount.store(index + 1);
    }
    std::atexit(&RecordDestroyed<Name>);
    if constexpr (sizeof...(Args) == 0)
        return T{};
    else
        return T(std::forward<Args>(args)...);
}

// The library's own theme folders: the controls library's object of this
// module, built here so that it takes its place in the order.
class PathManagerAtLoad {
public:
    PathManagerAtLoad() { CPathManager::GetInstance(); }
};

} // namespace

// A holder's instance, built through Build under the class's own name.
#define DESKBASE_BUILD_STATIC_OBJECT(T) DESKBASE_DEFINE_STATIC_OBJECT(T, (Build<#T, T>()))

// The definitions below are ordered: keep the order of library_objects.h.
DESKBASE_BUILD_STATIC_OBJECT(CAdministrativeRegion);
DESKBASE_BUILD_STATIC_OBJECT(CMgrConfig);
DESKBASE_BUILD_STATIC_OBJECT(CLangMgr);
DESKBASE_BUILD_STATIC_OBJECT(CConfigPelquinINI);
DESKBASE_BUILD_STATIC_OBJECT(CVMgrMyMapInfomation);
static CVehicleBaseMgr s_mgrVehicle = Build<"CVehicleBaseMgr", CVehicleBaseMgr>();
static CVMgrDevice s_mgrDevice = Build<"CVMgrDevice", CVMgrDevice>();

const std::wstring g_strSectionClientLayout = Build<"CLIENT_LAYOUT", std::wstring>(L"CLIENT_LAYOUT");
const std::wstring g_strSectionConfig = Build<"CONFIG", std::wstring>(L"CONFIG");
const std::wstring g_strSectionMap = Build<"MAP", std::wstring>(L"MAP");
DESKBASE_BUILD_STATIC_OBJECT(CConfigSystemName);

DESKBASE_BUILD_STATIC_OBJECT(CMgrAppInfo);
DESKBASE_BUILD_STATIC_OBJECT(CGPSAddreeParseManager);
DESKBASE_BUILD_STATIC_OBJECT(CSvrVer);
DESKBASE_BUILD_STATIC_OBJECT(CVersionsMgr);
DESKBASE_BUILD_STATIC_OBJECT(CGpsConvert);
DESKBASE_BUILD_STATIC_OBJECT(CVMgrDeviceUserAlarmShield);
static CJuxaIOStatusStore s_juxaIOStatus = Build<"CJuxaIOStatusStore", CJuxaIOStatusStore>();

const std::wstring g_strLangSection = Build<"LANGUAGE", std::wstring>(L"LANGUAGE");
const std::wstring g_strLangKey = Build<"LANG", std::wstring>(L"LANG");
const std::wstring g_strLangCount = Build<"COUNT", std::wstring>(L"COUNT");
const std::wstring g_strLangName = Build<"NAME", std::wstring>(L"NAME");
DESKBASE_BUILD_STATIC_OBJECT(CLayoutMgr);
DESKBASE_BUILD_STATIC_OBJECT(CUserPrivilegeManger);
DESKBASE_BUILD_STATIC_OBJECT(CUIManager);
DESKBASE_BUILD_STATIC_OBJECT(CUserMapConfig);

DESKBASE_BUILD_STATIC_OBJECT(CMgrLogo);
static CVehiChangeRecorder s_changeRecorder = Build<"CVehiChangeRecorder", CVehiChangeRecorder>();
static CFactoryDevice s_factoryDevice = Build<"CFactoryDevice", CFactoryDevice>();
static CFactoryVehicle s_factoryVehicle = Build<"CFactoryVehicle", CFactoryVehicle>();
static CDevImgMgr s_devImgMgr = Build<"CDevImgMgr", CDevImgMgr>();
static PathManagerAtLoad s_pathManager = Build<"CPathManager", PathManagerAtLoad>();
DESKBASE_BUILD_STATIC_OBJECT(CRequestTalkbackMgr);
DESKBASE_BUILD_STATIC_OBJECT(CTreeRootMgr);

namespace deskbase {

CVMgrDevice& DeviceManager() { return s_mgrDevice; }

CJuxaIOStatusStore& JuxaIOStatusStore() { return s_juxaIOStatus; }

CFactoryDevice& DeviceFactory() { return s_factoryDevice; }

CVehicleBaseMgr& VehicleManager() { return s_mgrVehicle; }

CVehiChangeRecorder& ChangeRecorder() { return s_changeRecorder; }

CFactoryVehicle& VehicleFactory() { return s_factoryVehicle; }

CDevImgMgr& DevImgMgr() { return s_devImgMgr; }

const char* const* LibraryObjectOrder(int* count)
{
    if (count)
        *count = kCount;
    return kOrder;
}

const char* const* LibraryConstructionLog(int* count)
{
    if (count)
        *count = g_builtCount.load();
    return g_built;
}

int LibraryObjectsBuilt()
{
    return g_builtCount.load();
}

void SetUnloadObserver(UnloadObserver observer)
{
    g_observer.store(observer);
}

} // namespace deskbase
