#pragma once
// The "@@@" side of one media-server connection: the connection request of
// live audio, talkback, broadcast, snapshots and transparent queries, its
// reply and status, the device's audio at its real rate or the snapshot's
// picture or the query's answer, and every frame the client sends, recorded.
#include "base/av_parse.h"
#include "tools/platform-sim/media_peer.h"
#include "tools/platform-sim/media_source.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Request kinds of _tagMediaDevReq.
constexpr uint32_t kMediaRequestLiveAudio = 2;
constexpr uint32_t kMediaRequestTalkback = 3;
constexpr uint32_t kMediaRequestBroadcast = 4;

class MediaConnPeer {
public:
    MediaConnPeer(MediaPeerIo& io, MediaConnScript script, MediaLibrary& media, MediaSetupLookup lookup,
                  MediaRecordUpdate update, std::shared_ptr<MediaOutbox> outbox);

    // Serves the connection until either side ends it; first holds the bytes
    // read before the connection was known to be a media connection.
    void Run(std::vector<uint8_t> first);

private:
    // The request: a header and the body it announces.
    bool ReadRequest(std::vector<uint8_t>& request);
    // Cuts the bytes read into frames and records them.
    void TakeFrames();
    void ReadTurn(std::chrono::milliseconds wait);
    bool Send(const std::vector<uint8_t>& bytes);
    // Snapshot or transparent query: the item and the closing frames; false
    // when the connection is to close now.
    bool SendItemAnswer(uint32_t requestKind, uint32_t queryType, const std::string& queryParam);

    // Playback: the recording's frames as the request and the client's seeks ask.
    void ServePlayback(const std::vector<uint8_t>& body);

    MediaPeerIo& m_io;
    MediaConnScript m_script;
    MediaLibrary& m_media;
    MediaSetupLookup m_lookup;
    MediaRecordUpdate m_update;
    std::shared_ptr<MediaOutbox> m_outbox;
    bool m_done = false;
    std::vector<uint8_t> m_in;
    CAVParse m_parse;
    std::vector<MediaClientFrame> m_controls; // type-21 frames not yet acted on
    bool m_byeSeen = false;                    // the client said goodbye
};

} // namespace sim
