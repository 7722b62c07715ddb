/*
 * Moves bytes between one client socket and the peer that serves it. A read waits for a bounded
 * time and appends to the caller's buffer, so a peer can alternate between input and its own
 * sending. Both directions check the stop flag before they touch the socket.
 */
#include "tools/platform-sim/media_peer.h"

#include "tools/platform-sim/sim_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace sim {

namespace {

constexpr int kMediaSendWaitMs = 10000;   // for the client to take bytes
constexpr size_t kMediaReadChunk = 65536;

} // namespace

void MediaOutbox::Push(std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(std::move(bytes));
}

std::deque<std::vector<uint8_t>> MediaOutbox::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_queue, {});
}

bool MediaPeerIo::Read(std::vector<uint8_t>& into, int ms)
{
    if (m_closedByClient || m_stopping)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, std::max(ms, 0));
    // An interrupted poll counts as a quiet turn: true, with nothing added.
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    const size_t before = into.size();
    // The buffer grows before recv; each path below cuts it back to what arrived, or filler zeros
    // would pass for input.
    into.resize(before + kMediaReadChunk);
    const ssize_t n = ::recv(m_fd, into.data() + before, kMediaReadChunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        into.resize(before);
        return true;
    }
    if (n <= 0) {
        into.resize(before);
        m_closedByClient = true;
        return false;
    }
    into.resize(before + static_cast<size_t>(n));
    return true;
}

bool MediaPeerIo::Write(const std::vector<uint8_t>& bytes, size_t splitBytes, std::chrono::milliseconds pause)
{
    // With 10 bytes and splitBytes 4 the pieces are 4, 4 and 2, with the pause before the second
    // and third. Empty input skips the loop, so a piece of 0 never stalls it.
    const size_t piece = splitBytes == 0 ? bytes.size() : splitBytes;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        if (m_stopping)
            return false;
        if (at > 0 && pause.count() > 0)
            std::this_thread::sleep_for(pause);
        if (!SendAll(m_fd, bytes.data() + at, std::min(piece, bytes.size() - at), kMediaSendWaitMs))
            return false;
    }
    return true;
}

bool MediaPeerIo::Write(const std::string& bytes, size_t splitBytes, std::chrono::milliseconds pause)
{
    return Write(std::vector<uint8_t>(bytes.begin(), bytes.end()), splitBytes, pause);
}

} // namespace sim
