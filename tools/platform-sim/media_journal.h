#pragma once
// What the server's record says of one media connection: a line when its
// session starts (live video on PLAY; live audio, talkback, broadcast,
// snapshot, query and playback on their request) and one when it ends, with
// device, channel and stream; the broadcast's device lists as they come.
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/request_journal.h"

#include <vector>

namespace sim {

class MediaJournalWatch {
public:
    // The lines the record's change brings (none, or the start, the end or
    // a broadcast list). Called with every state of one connection's record, in order.
    std::vector<JournalLine> Look(const MediaConnRecord& record);

private:
    bool m_started = false;
    bool m_ended = false;
    size_t m_broadcastLists = 0;
};

// The session's name in the record: "live", "listen", "talkback",
// "broadcast", "snapshot", "query", "playback"; empty while unknown.
std::string MediaSessionKind(const MediaConnRecord& record);

} // namespace sim
