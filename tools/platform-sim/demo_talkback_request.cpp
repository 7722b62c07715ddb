// The demo's talkback request.
#include "tools/platform-sim/demo_talkback_request.h"

#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/subs_server.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {
constexpr int16_t kTalkbackRequestAlarmType = 127;
}

// Polled repeatedly; a call does nothing until some alarm link has listed the device without a
// break for the whole delay. With a delay of 0 the push is tried in the same call that first sees
// the link.
void DemoTalkbackRequest::Tick(PlatformSim& platform)
{
    if (m_delay < 0 || m_done || platform.GetFleet().Vehicles().empty())
        return;
    const std::string device = platform.GetFleet().Vehicles().front().deviceId;
    bool followed = false;
    for (const SubsLinkInfo& link : platform.Subs().Links())
        followed = followed || (link.kind == kSubsKindAlarm &&
                                std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end());
    const auto now = std::chrono::steady_clock::now();
    if (!followed) {
        // Losing the link restarts the wait: with a delay of 5, a link seen at 10, gone at 12 and
        // back at 20 gives a push at 25.
        m_followed = false;
        return;
    }
    if (!m_followed) {
        m_followed = true;
        m_followedSince = now;
    }
    if (now < m_followedSince + std::chrono::seconds(m_delay))
        return;
    const std::vector<uint8_t> record = BuildPushRecord(platform.GetFleet(), device, kTalkbackRequestAlarmType, 0);
    const int reached = platform.Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size());
    // A push that reached no link leaves the request open, so the next call tries again.
    m_done = reached > 0;
    if (m_done) {
        std::printf("platform-sim talkback request from %s\n", device.c_str());
        std::fflush(stdout);
    }
}

} // namespace sim
