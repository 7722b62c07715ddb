#pragma once
// The library's process-wide objects: how they are reached and in which order
// they live.
//
// Each object exists from the moment libdeskbase.so is loaded until it is
// unloaded. They are built one after another, in this order, while the
// library loads, and destroyed in exactly the reverse order when it unloads:
//
//    1  CAdministrativeRegion holder administrative regions
//    2  CMgrConfig          holder   folders, file placement
//    3  CLangMgr            holder   language selection
//    4  CConfigPelquinINI   holder   numbered settings store
//    5  CVMgrMyMapInfomation holder  the user's map objects
//    6  CVehicleBaseMgr     object   vehicle and group manager
//    7  CVMgrDevice         object   device manager
//    8  "CLIENT_LAYOUT"     text     section names of the setting items
//    9  "CONFIG"            text
//   10  "MAP"               text
//   11  CConfigSystemName   holder   system name and logo placement
//   12  CMgrAppInfo         holder   login and application information
//   13  CGPSAddreeParseManager holder reverse geocoding
//   14  CSvrVer             holder   server generation
//   15  CVersionsMgr        holder   edition bits
//   16  CGpsConvert         holder   coordinate systems of map types
//   17  CVMgrDeviceUserAlarmShield holder the user's alarm shield
//   18  CJuxaIOStatusStore  object   I/O alarm states
//   19  "LANGUAGE"          text     section and key names of Lang.ini
//   20  "LANG"              text
//   21  "COUNT"             text
//   22  "NAME"              text
//   23  CLayoutMgr          holder   layout and feature switches
//   24  CUserPrivilegeManger holder  user privileges and shields
//   25  CUIManager          holder   interface colours and painting
//   26  CUserMapConfig      holder   the user's map configuration
//   27  CMgrLogo            holder   logo picture
//   28  CVehiChangeRecorder object   vehicle change list
//   29  CFactoryDevice      object   device factory
//   30  CFactoryVehicle     object   vehicle factory
//   32  CPathManager        object   the library's own theme folders
//   33  CRequestTalkbackMgr holder   talkback request queue
//
// The numbers leave room for the objects of the model and of the other
// managers, which take their places in the same list as they are added. A
// constructor may use objects with a lower number, never a higher one. The
// library's own CGlobalFont is made on first use instead, since fonts need
// the toolkit started.
//
// A holder is reached through CStaticObject<T>::GetInstance(): the same
// non-null address from the program and from every plug-in, for the life of
// the process, so callers may keep the pointer.
//
// Set-up calls of the host, in this order, on its main thread:
//   1. CStaticObject<CMgrConfig>::GetInstance()->Init(0)
//        folders, ini and Lang.ini placement, the library's language file.
//   2. CStaticObject<CConfigPelquinINI>::GetInstance()->Init()
//        registers every setting item; reads the download and capture folders
//        of config.ini, so it follows step 1. Before it, every setting reads
//        as 0 or an empty text.
//   3. (colours from setting 37, then the local alarm shield from setting
//      128, once those managers exist: both after step 2)
//   4. CStaticObject<CLangMgr>::GetInstance()->ReadLanguage(path)
//        the host takes `path` for its own language table.
//   After a successful login:
//   5. CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(...),
//      CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(...),
//      CStaticObject<CMgrConfig>::GetInstance()->Init(1)
//        per-user folders and files.
// At shut-down the host stops every thread that calls into the library
// before the library unloads.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/library_texts.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"

DESKBASE_STATIC_OBJECT(CMgrConfig);
DESKBASE_STATIC_OBJECT(CLangMgr);
DESKBASE_STATIC_OBJECT(CConfigPelquinINI);
DESKBASE_STATIC_OBJECT(CMgrAppInfo);
DESKBASE_STATIC_OBJECT(CSvrVer);
DESKBASE_STATIC_OBJECT(CVersionsMgr);

namespace deskbase {

// The names of the objects above in the order the library means to build
// them ("CMgrConfig", "CLangMgr", ..., "CLIENT_LAYOUT", ..., "CPathManager");
// *count gets their number.
DESKBASE_API const char* const* LibraryObjectOrder(int* count);

// The construction log: the name of each object in the order the objects
// really were built, each written by the object's own initialisation as it
// begins; *count gets the number written so far.
DESKBASE_API const char* const* LibraryConstructionLog(int* count);

// How many objects have been built so far (all of them once loading ended).
DESKBASE_API int LibraryObjectsBuilt();

// Called with an object's name right after that object is destroyed while
// the library unloads (before the object built before it is destroyed);
// null for none. For tests of the unload order.
using UnloadObserver = void (*)(const char* name);
DESKBASE_API void SetUnloadObserver(UnloadObserver observer);

} // namespace deskbase
