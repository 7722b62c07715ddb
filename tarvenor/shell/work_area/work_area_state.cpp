// Reading the program's state for the bars and panes.
#include "tarvenor/shell/work_area/work_area_state.h"

#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"

namespace work_area_state {

// Gives the bars and panes short access to the shared managers and gathers the bottom bar's
// inputs. Values are read afresh on each call and not cached. Layout and Settings return
// references to the shared objects, so a write through them, such as the validity pane's, reaches
// the object that other callers read.
CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

bool Edition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

bool Privilege(int id) { return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(id) != 0; }

bool PrivilegeShield(int id) { return CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilegeShield(id) != 0; }

int UserType() { return CStaticObject<CUserPrivilegeManger>::GetInstance()->GetUserType(); }

int ServerLevel() { return CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel; }

// One switch that is on is enough. A new camera tool has to be added here, or BottomInputs will
// not count it.
bool AnyCameraTool()
{
    CLayoutMgr& layout = Layout();
    return layout.IsShowColor() || layout.IsShowPTZ() || layout.IsShowTalkback() || layout.IsShowAudioMonitor() ||
           layout.IsShowBroadcast() || layout.IsShowCallStatus();
}

// The result is a snapshot and has to be built again after a switch or setting changes. A field
// not filled here keeps its default of false or 0, so a new input needs a line here too.
bottom_bar_rules::Inputs BottomInputs()
{
    CLayoutMgr& layout = Layout();
    CConfigPelquinINI& settings = Settings();
    bottom_bar_rules::Inputs in;
    in.layoutType = layout.GetCurLayoutType();
    in.anyCameraTool = AnyCameraTool();
    in.paneNavShown = layout.IsShowPaneNav() != 0;
    // The server level, this setting and the validity switch are also what ShowIfEnabled passes to
    // PaneShown.
    in.serverLevel = ServerLevel();
    in.provincialStandard = settings.ReadIniInt(INI_ID_CHUAN_STANDARD) != 0;
    in.validityShown = layout.IsShowTrackValidityAnalysis() != 0;
    in.showRealRun = settings.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) != 0;
    in.trackInfoShown = layout.IsShowTrackInfo() != 0;
    in.lostAndFound = settings.ReadIniInt(INI_ID_LOST_AND_FOUND) != 0;
    in.trackMapAllowed = layout.IsShowTrackMap() != 0;
    in.lostAndFoundShown = layout.IsShowTrackLostAndFound() != 0;
    in.realMapAllowed = layout.IsShowRealMap() != 0;
    in.realVideoAllowed = layout.IsShowRealVideo() != 0;
    return in;
}

} // namespace work_area_state
