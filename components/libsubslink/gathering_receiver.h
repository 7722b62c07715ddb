#pragma once
// Reads a pushed stream from a non-blocking TCP socket in batches while it
// flows: the server sends every record on its own, and a reader that woke for
// each one would spend a wake-up and two calls per record.
#include <chrono>
#include <cstddef>

namespace subslink {

class CGatheringReceiver {
public:
    // Bytes a flowing stream gathers before a wake-up, and the longest a
    // record of a flowing stream waits for them.
    static constexpr int kBatchBytes = 16 * 1024;
    static constexpr int kGatherMs = 2;

    // The socket stays the caller's; it must outlive this object.
    explicit CGatheringReceiver(int socket) : m_socket(socket) {}
    CGatheringReceiver(const CGatheringReceiver&) = delete;
    CGatheringReceiver& operator=(const CGatheringReceiver&) = delete;

    // Reads what has arrived into buffer (up to size bytes). On a quiet link
    // it waits up to waitMs for the first byte; while data arrives within
    // kGatherMs of the last, it waits for kBatchBytes or at most kGatherMs.
    // Bytes read; 0 when nothing arrived; -1 when the link was lost or closed.
    int Receive(void* buffer, int size, int waitMs);

    bool Gathering() const { return m_gathering; }

private:
    bool SetLowWater(int bytes);

    const int m_socket;
    bool m_gathering = false;
    std::chrono::steady_clock::time_point m_lastData{};
};

} // namespace subslink
