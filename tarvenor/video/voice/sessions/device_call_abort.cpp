// Cutting a call-service request short.
#include "tarvenor/video/voice/sessions/device_call_abort.h"

#include <sys/socket.h>

bool CDeviceCallAbort::Attach(SOCKET s)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_cut)
        return false;
    m_socket = s;
    return true;
}

void CDeviceCallAbort::Detach()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_socket = INVALID_SOCKET;
}

void CDeviceCallAbort::Cut()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cut = true;
    // Only shut down: the request's own thread closes the socket after Detach.
    if (m_socket != INVALID_SOCKET)
        shutdown(m_socket, SHUT_RDWR);
}
