#pragma once
// What the two kinds of media-server peers share: the connection's socket
// with bounded reads and split writes, the record they fill, and the frames
// other threads hand them to send.
#include "tools/platform-sim/media_server.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

// Changes the connection's record under the server's lock and wakes waiters.
using MediaRecordUpdate = std::function<void(const std::function<void(MediaConnRecord&)>&)>;
// The codecs of a device channel.
using MediaSetupLookup = std::function<MediaChannelSetup(const std::string& device, int channel)>;

// Frames queued by other threads (broadcast status) for a connection's own
// thread to send.
class MediaOutbox {
public:
    void Push(std::vector<uint8_t> bytes);
    std::deque<std::vector<uint8_t>> Take();
    // Set by the peer once it is an accepted broadcast connection.
    std::atomic<bool> broadcast{false};

private:
    std::mutex m_lock;
    std::deque<std::vector<uint8_t>> m_queue;
};

class MediaPeerIo {
public:
    MediaPeerIo(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}

    // Waits up to ms for bytes and appends what arrived to into. False once
    // the client closed the connection or it broke.
    bool Read(std::vector<uint8_t>& into, int ms);
    // Writes all bytes, in pieces of splitBytes (0: at once) with pause
    // between them. False when the client does not take them.
    bool Write(const std::vector<uint8_t>& bytes, size_t splitBytes,
               std::chrono::milliseconds pause = std::chrono::milliseconds(0));
    bool Write(const std::string& bytes, size_t splitBytes,
               std::chrono::milliseconds pause = std::chrono::milliseconds(0));
    bool Stopping() const { return m_stopping.load(); }
    bool ClosedByClient() const { return m_closedByClient; }

private:
    int m_fd;
    const std::atomic<bool>& m_stopping;
    bool m_closedByClient = false;
};

} // namespace sim
