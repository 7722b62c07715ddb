#pragma once
// The RTSP side of one media-server connection: answers OPTIONS, DESCRIBE,
// SETUP, PLAY, SET_PARAMETER and TEARDOWN, then streams the device channel's
// video and audio as RTP interleaved on the connection, with sender reports
// on the video RTCP channel, under the connection's script.
#include "tools/platform-sim/media_peer.h"
#include "tools/platform-sim/media_rtsp_text.h"
#include "tools/platform-sim/media_source.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class RtspPeer {
public:
    RtspPeer(MediaPeerIo& io, RtspScript script, MediaLibrary& media, MediaSetupLookup lookup,
             MediaRecordUpdate update, uint32_t sessionNumber);

    // Serves the connection until either side ends it; first holds the bytes
    // read before the connection was known to be RTSP.
    void Run(std::vector<uint8_t> first);

private:
    using Clock = std::chrono::steady_clock;

    void ProcessInput();
    void HandleRequest(const RtspRequestRecord& request, const std::string& body);
    void ChooseMedia(const std::string& pathText);
    void Answer(const RtspRequestRecord& request, RtspAnswer answer);
    void StartStreaming();
    void SendDue();
    void SendPicture();
    void SendAudio(uint8_t payloadType, uint64_t stampUs, const uint8_t* data, size_t size);
    uint64_t StreamStampUs(Clock::time_point at) const;
    Clock::time_point NextDue() const;
    bool Send(const std::vector<uint8_t>& bytes);

    MediaPeerIo& m_io;
    RtspScript m_script;
    MediaLibrary& m_media;
    MediaSetupLookup m_lookup;
    MediaRecordUpdate m_update;
    std::string m_sessionId;

    std::vector<uint8_t> m_in;
    bool m_done = false;
    int m_setups = 0;
    int m_audioRtp = 0;
    int m_audioRtcp = 1;
    int m_videoRtp = 2;
    int m_videoRtcp = 3;
    MediaChannelSetup m_setup;
    bool m_mediaChosen = false;
    std::shared_ptr<const VideoTrack> m_video;
    std::shared_ptr<const AudioTrack> m_audio;

    // Streaming.
    bool m_playing = false;
    Clock::time_point m_start;
    uint64_t m_baseUs = 0;
    std::chrono::microseconds m_pictureInterval{40000};
    int m_pictures = 0;                // pictures sent (or dropped) so far
    int64_t m_audioFrames = 0;
    uint16_t m_videoSequence = 0;
    uint16_t m_audioSequence = 0;
    int64_t m_videoPacketNumber = 0;
    bool m_fuMiddleLost = false;
    bool m_sendAudioHead = false;
    uint32_t m_videoPacketsSent = 0;
    uint32_t m_videoOctetsSent = 0;
    uint32_t m_dataPackets = 0;
    Clock::time_point m_nextReport;
    Clock::time_point m_nextData;
    Clock::time_point m_closeAt;
};

} // namespace sim
