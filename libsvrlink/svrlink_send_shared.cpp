/*
 * Guards and forwards the send-session calls: a null handle is answered here, so the CIDataSend
 * methods always run on an object.
 */
#include "libsvrlink/svrlink_send_shared.h"

namespace {
CIDataSend* SendSession(void* handle) { return static_cast<CIDataSend*>(handle); }
} // namespace

int SendSetMsgCB(void* handle, void* user, SessionMsgCB fn)
{
    return handle == nullptr ? 1 : SendSession(handle)->SetMsgCB(user, fn);
}

int SendStart(void* handle) { return handle == nullptr ? 1 : SendSession(handle)->StartSend(); }

int SendStop(void* handle) { return handle == nullptr ? 1 : SendSession(handle)->StopSend(); }

int SendClose(void* handle)
{
    if (handle == nullptr)
        return 1;
    // Derived kinds are deleted through the base pointer, so CIDataSend's destructor must be
    // virtual.
    delete SendSession(handle);
    return 0;
}
