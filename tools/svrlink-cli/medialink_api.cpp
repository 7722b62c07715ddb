#include "tools/svrlink-cli/medialink_api.h"

#include "tools/svrlink-cli/bind_export.h"

namespace cli {

bool MedialinkApi::Bind(const platform::DynLib& library, std::string& error)
{
    error.clear();
#define MEDIALINK_BIND(member) BindExport(library, "MEDIALINK_" #member, member, error)
    const bool bound[] = {
        MEDIALINK_BIND(OpenRealPlay), MEDIALINK_BIND(SetRealMsgCallBack), MEDIALINK_BIND(StartRealPlay),
        MEDIALINK_BIND(StopRealPlay), MEDIALINK_BIND(CaptureJPEG),        MEDIALINK_BIND(CloseRealPlay),
    };
#undef MEDIALINK_BIND
    for (const bool b : bound)
        if (!b)
            return false;
    return true;
}

} // namespace cli
