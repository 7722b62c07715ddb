#pragma once
// The demo's talkback request: some seconds after a client's alarm link
// follows the first vehicle's device, that device asks for a talkback
// (an alarm of type 127 pushed on the link), once.
#include <chrono>
#include <string>

namespace sim {

class PlatformSim;

class DemoTalkbackRequest {
public:
    // seconds < 0: never.
    explicit DemoTalkbackRequest(long seconds) : m_delay(seconds) {}
    // Called from the run loop; pushes when the time has come.
    void Tick(PlatformSim& platform);

private:
    long m_delay;
    bool m_done = false;
    std::chrono::steady_clock::time_point m_followedSince{};
    bool m_followed = false;
};

} // namespace sim
