#pragma once
// The media server: one TCP port that serves live video over RTSP (RTP and
// RTCP interleaved on the connection) and the "@@@" media connections of live
// audio, talkback, broadcast, snapshots, transparent queries and playbacks.
// The directory server answers the media address requests (kind word 1, and
// kind word 2 of snapshots, queries and playbacks) with this port. Video and audio stream at
// their real rates from the test media; every request, parameter, RTCP answer
// and frame the client sends is recorded for the tests. Every control below is
// thread-safe and applies to the next connections.
#include "base/function_ref.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class Fleet;
class RequestJournal;

enum class VideoCodec { H264, H265 };
enum class AudioCodec { G711A, G711U, G726, AAC };

// Wildcards of the per-channel setups.
constexpr int kAnyMediaChannel = -1;
inline const std::string kAnyMediaDevice;

// The 1920x1080 H.264 test video of the media folder, for a channel's videoFile.
constexpr const char* kVideo1080pFile = "h264_1920x1080_50f.h264";

// What a device channel streams.
struct MediaChannelSetup {
    VideoCodec video = VideoCodec::H264;
    AudioCodec audio = AudioCodec::G711A;
    std::string videoFile;             // a file of the media folder; empty: the codec's own test file
    // Refusals of the channel's sessions (0: none). The media address
    // requests of live sessions (kind word 1) are answered with
    // addressRefusal (2 and 45 are the client's -2 and -17), the "@@@"
    // connection requests other than queries with connRefusal (3 is the
    // client's -9). A server-wide refusal of the directory server comes first.
    uint8_t addressRefusal = 0;
    uint8_t connRefusal = 0;
};

// Faults of the RTSP side of the next RTSP connections.
struct RtspScript {
    bool silent = false;               // read requests, answer nothing
    // Malformed answers: the answer to this method ("OPTIONS", "DESCRIBE",
    // "SETUP", "PLAY"; empty: none) is spoiled this way.
    enum class Spoil {
        None,
        NoCSeq,           // the CSeq header is left out
        ZeroCSeq,         // "CSeq: 0"
        BadStatusLine,    // the first line is not "RTSP/1.0 ..."
        ErrorStatus,      // "RTSP/1.0 454 Session Not Found" (otherwise whole)
        SplitBody,        // header block and body in two pieces 300 ms apart
        GarbageBefore,    // a few bytes that are neither "$" nor "RTSP" first
    };
    std::string spoilMethod;
    Spoil spoil = Spoil::None;
    int dropVideoPacketEvery = 0;      // drop every n-th video RTP packet (0: none)
    bool loseFuMiddle = false;         // drop the middle packet of the first fragmented picture after PLAY
    size_t splitBytes = 0;             // write everything in pieces of this size (0: whole)
    std::chrono::milliseconds closeAfter{0}; // close the connection this long after PLAY (0: never)
    std::chrono::milliseconds senderReportEvery{1000}; // RTCP sender reports on the video RTCP channel (0: none)
    int maxVideoFrames = 0;            // stop sending video after this many pictures (0: unlimited)
    bool sessionTimeout = false;       // SETUP answers "Session: <id>;timeout=60"
};

// A piece the snapshot answer adds before the picture, to test the client's checks.
enum class SnapPieceFault {
    None,
    ShortFrame,       // a type-16 frame of 5 payload bytes (no whole sub-head)
    WrappingOffset,   // offset 0xFFFFFF00: offset plus length wraps
    HugeOffset,       // offset 64 MiB: the picture would grow past any sane size
    OtherItemKind,    // item kind 4: not picture data
};

// What the media server streams for a playback or a playback download
// (request kind 5 on a command-5 connection): a recording made from the test
// video (looped) and the test audio, with stamps from the requested day and
// begin. It honours the request's start and end offsets and key-frame mode
// and the client's seek frames (type 21, command 2).
struct PlaybackScript {
    int durationMs = 8000;             // the recording's length
    int speedPercent = 0;              // pace of the frames against their stamps (100: real rate); 0: as fast as the socket takes them
    bool withAudio = true;
    bool sendHead = false;             // a stream head (tag 1) before the file information
    bool sendInfo = true;              // the file information (tag 2) first
    uint32_t infoWord52 = 0;           // 18: positions in the user data
    int positionsEveryMs = 0;          // a position frame (tag "99dc") this often; 0: none
    bool sendEnd = true;               // type 14 after the last frame
    int endEarlyMs = 0;                // the end frame comes this long before the recording's end
    bool honourEnd = true;             // false: the request's end offset is not looked at
    int holdAtMs = 0;                  // above 0: frames from this offset on wait until the client seeks
    enum class Fault {
        None,
        ShortFrame,    // a type-16 frame of 10 payload bytes (no whole head)
        LyingLength,   // a frame whose length word claims 1 MiB more than arrived
        ShortInfo,     // a file information of 40 bytes
        ErrorFrame,    // a type-15 frame, then the connection stays silent
        Close,         // the connection closes
        Silence,       // nothing more is sent
    };
    Fault fault = Fault::None;
    int faultAfterFrames = 0;          // recording frames sent before the fault
};

// Answer of the next "@@@" media connections (live audio, talkback, broadcast,
// snapshots and transparent queries).
struct MediaConnScript {
    bool answer = true;                // false: never answer the connection request
    uint8_t result = 0;                // ucResult of the reply (0 and 2 accept; 3, 5, others refuse)
    bool sendStatus = true;            // after an accepted reply: a status frame (type 5)
    uint32_t status = 0;               // its code (0 media running; 6, 7, others)
    std::chrono::milliseconds keepAliveEvery{0}; // server keep-alives (type 6), 0: none
    size_t splitBytes = 0;             // write in pieces of this size (0: whole)
    std::chrono::milliseconds closeAfter{0}; // close this long after the reply (0: never)
    bool stream = true;                // live audio and talkback: stream audio after the status
    int streamFrames = 0;              // live audio and talkback: audio frames to stream (0: no end)
    // Snapshots and transparent queries (command 5), after the reply and status:
    // the picture or the answer in type-16 frames, then the closing frames.
    std::vector<uint8_t> item;         // snapshot: the picture (empty: the test JPEG); query:
                                       // the answer (empty: "type=<type>;param=<parameter>")
    size_t pieceSize = 4096;           // item bytes per type-16 frame (0: all in one)
    bool piecesReversed = false;       // the pieces last first
    SnapPieceFault pieceFault = SnapPieceFault::None;
    int closeAfterPieces = -1;         // close after this many pieces (-1: never)
    std::vector<uint8_t> endFrames = {14}; // head-only frames after the pieces: 14 end, 15 error
    bool itemSilent = false;           // send nothing after the reply and status
    std::function<void()> beforeItem;  // called on the connection's thread before the item (a test's gate)
    PlaybackScript playback;           // playbacks (request kind 5)
};

// One RTSP request the client sent.
struct RtspRequestRecord {
    std::string method;
    std::string uri;
    std::vector<std::pair<std::string, std::string>> headers; // in order, names as sent
    std::string Header(const std::string& name) const;        // case-insensitive; "" when absent
    unsigned cseq = 0;
};

// One frame a media connection's client sent (after the connection request).
struct MediaClientFrame {
    uint8_t type = 0;
    std::vector<uint8_t> payload; // after the 8-byte head
};

// One accepted media connection.
struct MediaConnRecord {
    enum class Kind { Unknown, Rtsp, Conn };
    Kind kind = Kind::Unknown;
    // RTSP: the decoded path text of the URL ("session,3,device,channel,stream,flag,0").
    std::string pathText;
    std::vector<RtspRequestRecord> requests;
    std::vector<std::pair<std::string, std::string>> parameters; // SET_PARAMETER name, value
    std::vector<std::vector<uint8_t>> rtcpFromClient;           // whole interleaved frames on the video RTCP channel
    int videoFramesSent = 0;
    int audioPacketsSent = 0;
    int senderReportsSent = 0;
    bool teardown = false;
    // "@@@" connection: the request header and its 48-byte _tagMediaDevReq.
    uint8_t type = 0;
    uint16_t command = 0;
    std::string session;
    uint32_t requestKind = 0;
    std::string device;
    uint32_t channel = 0;
    int32_t streamType = 0;
    std::vector<MediaClientFrame> frames; // every frame the client sent except keep-alives and goodbyes
    int keepAlives = 0;
    int goodbyes = 0;
    // Live audio and talkback: the bytes sent after the reply (status, audio
    // head and audio frames).
    int64_t streamBytes = 0;
    // Snapshot (_tagSnapReq) and transparent query (_tagQTReq) requests.
    uint8_t snapOption = 0;
    uint8_t snapInitFlag = 0;
    uint32_t queryType = 0;
    std::string queryParam;
    uint32_t requestBodySize = 0;         // bytes after the request's header
    int itemPiecesSent = 0;
    // Playback: the request body as sent (_tagPlaybackReq), the recording
    // frames sent and the seek targets the client asked for (ms).
    std::vector<uint8_t> requestBody;
    int playFramesSent = 0;
    std::vector<uint32_t> playSeeks;
    bool playEndSent = false;
    // Broadcast: every device list the client sent (type 22), decoded.
    std::vector<std::vector<std::pair<std::string, int32_t>>> broadcastLists;
    bool closedByClient = false;
    bool finished = false;
};

class MediaServer {
public:
    explicit MediaServer(Fleet& fleet);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // mediaDir holds the test media (h264_320x240_50f.h264, ...).
    bool Start(const std::string& bindAddress, uint16_t port, const std::string& mediaDir);
    void Stop();
    uint16_t Port() const;

    // Codecs per device and channel (default: H.264 and G.711 A-law).
    // Channel kAnyMediaChannel sets every channel of the device, and device
    // kAnyMediaDevice with it every channel of every device; the most
    // specific setup wins.
    void SetChannelSetup(const std::string& device, int channel, const MediaChannelSetup& setup);
    // The setup a session of that device and channel gets.
    MediaChannelSetup ChannelSetup(const std::string& device, int channel) const;
    // Where the sessions' starts and ends are recorded (null: nowhere); set before Start.
    void SetJournal(RequestJournal* journal);
    // The extra value of the media address answers (the talkback encoder type).
    void SetAudioEncoderType(uint32_t type);
    uint32_t AudioEncoderType() const;

    // Scripts for the next connections of each side, one each, in order;
    // connections without a queued script use the default.
    void QueueRtspScripts(std::vector<RtspScript> scripts);
    void SetDefaultRtspScript(RtspScript script);
    void QueueConnScripts(std::vector<MediaConnScript> scripts);
    void SetDefaultConnScript(MediaConnScript script);
    // Sends a broadcast status frame (type 23) on every open broadcast connection.
    void SendBroadcastStatus(const std::string& device, int32_t status);
    // Forgets scripts, defaults and records.
    void Reset();

    std::vector<MediaConnRecord> Connections() const;
    bool WaitFor(CFunctionRef<bool(const std::vector<MediaConnRecord>&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
