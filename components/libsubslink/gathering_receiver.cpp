#include "components/libsubslink/gathering_receiver.h"

#include "base/sock.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace subslink {

bool CGatheringReceiver::SetLowWater(int bytes)
{
    return setsockopt(m_socket, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof(bytes)) == 0;
}

int CGatheringReceiver::Receive(void* buffer, int size, int waitMs)
{
    if (!m_gathering) {
        const int n = SockRecvWait(m_socket, buffer, size, waitMs);
        if (n > 0) {
            // A second read soon after the first: the stream flows.
            const auto now = std::chrono::steady_clock::now();
            if (now - m_lastData < std::chrono::milliseconds(kGatherMs) && SetLowWater(kBatchBytes))
                m_gathering = true;
            m_lastData = now;
        }
        return n;
    }
    // Readiness now needs kBatchBytes; the peer's close and errors still wake
    // at once, and whatever is there is read when the wait ends.
    if (SockSelect(m_socket, kSockWaitRead, std::min(kGatherMs, std::max(waitMs, 0))) < 0)
        return -1;
    const int n = SockRecvRaw(m_socket, buffer, size);
    if (n > 0) {
        m_lastData = std::chrono::steady_clock::now();
        return n;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        // The stream paused: the next record is read as soon as it comes.
        // Should the reset fail, the link keeps gathering, which still reads
        // everything, only in short waits.
        if (SetLowWater(1))
            m_gathering = false;
        return 0;
    }
    return -1;
}

} // namespace subslink
