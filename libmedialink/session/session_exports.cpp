// The exports every session family shares: the fixed media server and the flow rate.
#include "libmedialink/medialink.h"
#include "libmedialink/session/session_handle.h"

MEDIALINK_API int MEDIALINK_SetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    CIOBase* session = SessionOf(handle);
    if (session == nullptr)
        return 1;
    session->SetRealServer(host, port, third);
    return 0;
}

MEDIALINK_API int MEDIALINK_GetFlowRate(MEDIALINK_HANDLE handle, int* rate)
{
    CIOBase* session = SessionOf(handle);
    if (session == nullptr || rate == nullptr)
        return 1;
    return session->GetFlowRate(*rate);
}
