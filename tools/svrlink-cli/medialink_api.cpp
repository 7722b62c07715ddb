/*
 * Resolves each pointer of MedialinkApi from an already opened library by its export name. It
 * counts as usable only when every lookup succeeded.
 */
#include "tools/svrlink-cli/medialink_api.h"

#include "tools/svrlink-cli/bind_export.h"

namespace cli {

bool MedialinkApi::Bind(const platform::DynLib& library, std::string& error)
{
    error.clear();
// The name is built from the member, so OpenRealPlay is looked up as "MEDIALINK_OpenRealPlay".
#define MEDIALINK_BIND(member) BindExport(library, "MEDIALINK_" #member, member, error)
    // Every lookup runs before the results are checked, so a false return can leave some members
    // set.
    const bool bound[] = {
        MEDIALINK_BIND(OpenRealPlay), MEDIALINK_BIND(SetRealMsgCallBack), MEDIALINK_BIND(StartRealPlay),
        MEDIALINK_BIND(StopRealPlay), MEDIALINK_BIND(CaptureJPEG),        MEDIALINK_BIND(CloseRealPlay),
        MEDIALINK_BIND(SFOpenSrchFile), MEDIALINK_BIND(SFSetSearchMsgCB), MEDIALINK_BIND(SFSetSearchFileCB),
        MEDIALINK_BIND(SFStartSearchFile), MEDIALINK_BIND(SFCloseSearchFile), MEDIALINK_BIND(DFOpenDownFile),
        MEDIALINK_BIND(DFSetDFileMsgCB), MEDIALINK_BIND(DFStartDownFile), MEDIALINK_BIND(DFStopDownFile),
        MEDIALINK_BIND(DFCloseDownFile),
    };
#undef MEDIALINK_BIND
    for (const bool b : bound)
        if (!b)
            return false;
    return true;
}

} // namespace cli
