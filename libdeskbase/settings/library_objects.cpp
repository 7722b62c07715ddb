// The library's process-wide objects, defined in one place so that they are
// built in the order written here while the library loads and destroyed in
// the reverse order when it unloads. Each object is followed by a mark that
// counts it as built; the mark's destruction, registered right after the
// object's, runs right before the object is destroyed.
#include "libdeskbase/settings/library_objects.h"

#include "controls/skin/path_manager.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/managers/change_recorder.h"
#include "libdeskbase/model/device/factory_device.h"
#include "libdeskbase/model/device/factory_vehicle.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"

#include <atomic>
#include <cassert>

namespace {

const char* const kOrder[] = {
    "CMgrConfig",   "CLangMgr",   "CConfigPelquinINI",      "CVehicleBaseMgr", "CVMgrDevice",
    "CLIENT_LAYOUT", "CONFIG",    "MAP",                    "CMgrAppInfo", "CGPSAddreeParseManager",
    "CSvrVer",      "CVersionsMgr", "LANGUAGE",             "LANG",        "COUNT",
    "NAME",         "CVehiChangeRecorder", "CFactoryDevice", "CFactoryVehicle", "CPathManager",
};
constexpr int kCount = static_cast<int>(sizeof kOrder / sizeof kOrder[0]);

// Constant-initialised: usable before any object of this file is built.
std::atomic<int> g_built{0};
std::atomic<deskbase::UnloadObserver> g_observer{nullptr};

class ObjectMark {
public:
    explicit ObjectMark(int index) : m_index(index)
    {
        assert(g_built.load() == index);
        g_built.store(index + 1);
    }
    ~ObjectMark()
    {
        if (const deskbase::UnloadObserver observer = g_observer.load())
            observer(kOrder[m_index]);
    }
    ObjectMark(const ObjectMark&) = delete;
    ObjectMark& operator=(const ObjectMark&) = delete;

private:
    int m_index;
};

// The library's own theme folders: the controls library's object of this
// module, built here so that it takes its place in the order.
class PathManagerAtLoad {
public:
    PathManagerAtLoad() { CPathManager::GetInstance(); }
};

} // namespace

// The definitions below are ordered: keep the order of library_objects.h.
DESKBASE_DEFINE_STATIC_OBJECT(CMgrConfig);
static ObjectMark s_mark0(0);
DESKBASE_DEFINE_STATIC_OBJECT(CLangMgr);
static ObjectMark s_mark1(1);
DESKBASE_DEFINE_STATIC_OBJECT(CConfigPelquinINI);
static ObjectMark s_mark2(2);
static CVehicleBaseMgr s_mgrVehicle;
static ObjectMark s_mark3(3);
static CVMgrDevice s_mgrDevice;
static ObjectMark s_mark4(4);

const std::wstring g_strSectionClientLayout = L"CLIENT_LAYOUT";
static ObjectMark s_mark5(5);
const std::wstring g_strSectionConfig = L"CONFIG";
static ObjectMark s_mark6(6);
const std::wstring g_strSectionMap = L"MAP";
static ObjectMark s_mark7(7);

DESKBASE_DEFINE_STATIC_OBJECT(CMgrAppInfo);
static ObjectMark s_mark8(8);
DESKBASE_DEFINE_STATIC_OBJECT(CGPSAddreeParseManager);
static ObjectMark s_mark9(9);
DESKBASE_DEFINE_STATIC_OBJECT(CSvrVer);
static ObjectMark s_mark10(10);
DESKBASE_DEFINE_STATIC_OBJECT(CVersionsMgr);
static ObjectMark s_mark11(11);

const std::wstring g_strLangSection = L"LANGUAGE";
static ObjectMark s_mark12(12);
const std::wstring g_strLangKey = L"LANG";
static ObjectMark s_mark13(13);
const std::wstring g_strLangCount = L"COUNT";
static ObjectMark s_mark14(14);
const std::wstring g_strLangName = L"NAME";
static ObjectMark s_mark15(15);

static CVehiChangeRecorder s_changeRecorder;
static ObjectMark s_mark16(16);
static CFactoryDevice s_factoryDevice;
static ObjectMark s_mark17(17);
static CFactoryVehicle s_factoryVehicle;
static ObjectMark s_mark18(18);
static PathManagerAtLoad s_pathManager;
static ObjectMark s_mark19(19);

namespace deskbase {

CVMgrDevice& DeviceManager() { return s_mgrDevice; }

CFactoryDevice& DeviceFactory() { return s_factoryDevice; }

CVehicleBaseMgr& VehicleManager() { return s_mgrVehicle; }

CVehiChangeRecorder& ChangeRecorder() { return s_changeRecorder; }

CFactoryVehicle& VehicleFactory() { return s_factoryVehicle; }

const char* const* LibraryObjectOrder(int* count)
{
    if (count)
        *count = kCount;
    return kOrder;
}

int LibraryObjectsBuilt()
{
    return g_built.load();
}

void SetUnloadObserver(UnloadObserver observer)
{
    g_observer.store(observer);
}

} // namespace deskbase
