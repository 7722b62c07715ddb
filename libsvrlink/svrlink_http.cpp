// The exports of the HTTP commands; a handle is a CIHttpCmd pointer.
#include "libsvrlink/svrlink_http.h"

#include "libsvrlink/http/http_cmd.h"

namespace {
// Wraps a CIHttpCmd in an opaque handle: open creates the object and gives it to the caller, the
// calls in between cast the handle back, and close deletes it. A null handle is answered with 1
// before any cast.
CIHttpCmd* HttpCmd(SVRLINK_MNHANDLE handle) { return static_cast<CIHttpCmd*>(handle); }
} // namespace

SVRLINK_API int SVRLINK_MNOpenNormalCmd(SVRLINK_MNHANDLE* handle, const char* devIdno, const char* query,
                                        const char* body)
{
    if (handle == nullptr)
        return 1;
    // A refused request leaves cmd null, so *handle is written either way. After release the
    // caller owns the command and must end it with SVRLINK_MNCloseNormalCmd.
    std::unique_ptr<CIHttpCmd> cmd = CIHttpCmd::Create(devIdno, query, body);
    *handle = cmd.release();
    return *handle == nullptr ? 1 : 0;
}

SVRLINK_API int SVRLINK_MNSetNormalCmdCB(SVRLINK_MNHANDLE handle, void* user, SVRLINK_MNNormalCmdCB fn)
{
    if (handle == nullptr)
        return 1;
    HttpCmd(handle)->SetCallback(user, fn);
    return 0;
}

SVRLINK_API int SVRLINK_MNStartNormalCmd(SVRLINK_MNHANDLE handle)
{
    return handle == nullptr ? 1 : HttpCmd(handle)->Start();
}

SVRLINK_API int SVRLINK_MNStopNormalCmd(SVRLINK_MNHANDLE handle)
{
    return handle == nullptr ? 1 : HttpCmd(handle)->Stop();
}

SVRLINK_API int SVRLINK_MNCloseNormalCmd(SVRLINK_MNHANDLE handle)
{
    if (handle == nullptr)
        return 1;
    delete HttpCmd(handle);
    return 0;
}
