/*
 * Fills SvrlinkApi by looking up each listed function in a loaded library under its exported name
 * and storing the address in the member of the same name. Lookups all run before the results are
 * judged, so one failure does not stop the rest.
 */
#include "tools/svrlink-cli/svrlink_api.h"

#include "tools/svrlink-cli/bind_export.h"

namespace cli {

bool SvrlinkApi::Bind(const platform::DynLib& library, std::string& error)
{
    // A text left by an earlier call must not outlive a successful bind.
    error.clear();
// One token gives both the exported name and the target member: Initialize becomes
// "SVRLINK_Initialize" and the member Initialize, so the two can't drift apart.
#define SVRLINK_BIND(member) BindExport(library, "SVRLINK_" #member, member, error)
    // Braced initialisers run left to right without short-circuiting, so after a false return some
    // members may already be set.
    const bool bound[] = {
        SVRLINK_BIND(Initialize),     SVRLINK_BIND(UnInitialize),     SVRLINK_BIND(RegLoginMsg),
        SVRLINK_BIND(LoginDirSvr),    SVRLINK_BIND(LogoutDirSvr),     SVRLINK_BIND(VROpenVehiRun),
        SVRLINK_BIND(VRSetRunningCB), SVRLINK_BIND(VRAddDevice),      SVRLINK_BIND(VRStartVRChan),
        SVRLINK_BIND(VRStopVRChan),   SVRLINK_BIND(VRCloseVehiRun),   SVRLINK_BIND(VAOpenVehiAlarm),
        SVRLINK_BIND(VASetAlarmInfoCB), SVRLINK_BIND(VASetAlarmDevice), SVRLINK_BIND(VAStartVAChan),
        SVRLINK_BIND(VAStopVAChan),   SVRLINK_BIND(VACloseVehiAlarm), SVRLINK_BIND(DEVOpenDevDownEx),
        SVRLINK_BIND(DEVRegDevDownCBEx), SVRLINK_BIND(DEVStartDevDownEx), SVRLINK_BIND(DEVStopDevDownEx),
        SVRLINK_BIND(DEVCloseDevDownEx), SVRLINK_BIND(GetSvrVersion),
    };
#undef SVRLINK_BIND
    for (const bool b : bound)
        if (!b)
            return false;
    return true;
}

} // namespace cli
