#pragma once
// The live-video connection: after the TCP connect it runs OPTIONS,
// DESCRIBE, SETUP (audio, then video) and PLAY over RTSP; once PLAY is
// answered the connection is connected and the RTP packets interleaved on it
// become frames for the session (video through the depacketiser and the key
// frame grouping, audio and codec notices as they come). Control requests of
// the session (SET_PARAMETER) ride on the same connection.
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/rtsp/rtp_depacketizer.h"
#include "libmedialink/rtsp/rtsp_request.h"
#include "libmedialink/rtsp/rtsp_response.h"
#include "libmedialink/rtsp/sdp_parser.h"
#include "libmedialink/rtsp/video_dispatch.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CSessRTSP : public CSessConn {
public:
    static constexpr uint32_t kRecvCapacity = 102400;
    static constexpr size_t kTextMax = 259;
    static constexpr uint8_t kAudioRtpChannel = 0;
    static constexpr uint8_t kAudioRtcpChannel = 1;
    static constexpr uint8_t kVideoRtpChannel = 2;
    static constexpr uint8_t kVideoRtcpChannel = 3;
    // Payload types on the audio channel.
    static constexpr uint8_t kAudioPayloadType = 97;
    static constexpr uint8_t kDataPayloadType = 98;
    static constexpr uint8_t kCodecNoticePayloadType = 99;
    static constexpr uint32_t kTagCodecNotice = 1;

    CSessRTSP();
    ~CSessRTSP() override;

    // Socket-pool thread: responses until PLAY is answered, then interleaved frames.
    int ProcRecvData(const uint8_t* data, uint32_t length, uint32_t extra) override;
    // TEARDOWN when a connected connection closes.
    void SendBye() override;
    // Starts the exchange with OPTIONS.
    void OnConnSuc() override;
    // SET_PARAMETER with the header line "<name>: <value>".
    void SetParameter(const char* name, const char* value);

    bool IsPlaying() const { return m_playing.load() != 0; }
    bool IsH265() const { return m_h265.load() != 0; }

private:
    struct PendingRequest {
        RtspMethod method = RtspMethod::Options;
        int track = -1; // 0 audio, 1 video, -1 none
    };
    enum class RtpStop { NeedMore, Response };

    void SendRequest(RtspMethod method, int track = -1, const char* name = nullptr, const char* value = nullptr);
    void SendBytes(const void* data, size_t length);
    void Process();
    bool ParseResponses(bool one);
    void HandleResponse(const RtspResponse& response);
    void HandlePlayResponse();
    void FailExchange(const char* what, unsigned status);
    RtpStop HandleRTPPacket();
    void HandleInterleaved(uint8_t channel, uint8_t* data, uint32_t length);
    void HandleAudio(const uint8_t* packet, uint32_t length);
    void DeliverToOwner(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2);
    void Consume(size_t bytes);

    // Guarded by the request lock.
    CMutexLock m_requestLock;
    std::string m_url;
    unsigned m_cseq = 0;
    std::string m_session;
    std::map<unsigned, PendingRequest> m_pending;

    // The receive path's state, used under the owner lock.
    std::atomic<int> m_playing{0};
    std::unique_ptr<uint8_t[]> m_recv;
    uint32_t m_recvFill = 0;
    bool m_failed = false;
    RtspTrack m_audio;
    RtspTrack m_video;
    CRtpDepacketizer m_depacketizer{CRtpDepacketizer::kVideoPayloadType};
    CVideoDispatch m_dispatch;
    std::atomic<int> m_h265{0};
};
