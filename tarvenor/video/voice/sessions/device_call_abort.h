#pragma once
// Lets another thread cut a call-service request short: the request registers
// its connected socket, Cut shuts it down so that a waiting read ends, and
// after Cut no new request gets through.
#include "base/sock.h"

#include <mutex>

class CDeviceCallAbort {
public:
    // False when already cut (the caller gives up).
    bool Attach(SOCKET s);
    // Called before the socket is closed.
    void Detach();
    void Cut();

private:
    std::mutex m_lock;
    SOCKET m_socket = INVALID_SOCKET;
    bool m_cut = false;
};
