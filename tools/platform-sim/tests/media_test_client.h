/*
 * Turns the server's byte streams into whole messages that tests can check. MediaSocket collects
 * received bytes in one buffer; the readers above it look at the front and take a message out once
 * it is complete, so it does not matter how the server splits its writes. RtspTestClient sorts
 * that buffer into text answers and interleaved packets, and holds packets that precede an answer
 * until Packets hands them over. Their data then goes in arrival order to ReadRtpHeader or
 * TestDepacketiser. For the other protocol, requests and frames are built as byte vectors for
 * Send, and ReadMediaFrame cuts the replies.
 */
#pragma once
// Raw loopback clients of the media server's tests: an RTSP client that
// reads answers and interleaved packets, a "@@@" media-connection client,
// and a small depacketiser that turns the video packets back into pictures.
#include "base/media_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim_test {

// Copies in host byte order, so the result is little-endian on a little-endian machine only.
// memcpy also allows an unaligned p; four readable bytes are up to the caller.
inline uint32_t LittleU32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// A connected TCP socket with a receive buffer.
class MediaSocket {
public:
    // A failed connect does not throw; it only shows in Connected().
    explicit MediaSocket(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    ~MediaSocket() { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    MediaSocket(const MediaSocket&) = delete;
    MediaSocket& operator=(const MediaSocket&) = delete;

    bool Connected() const { return m_connected; }

    bool Send(const void* data, size_t size)
    {
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of ending the
        // test process with SIGPIPE. A partial send counts as failure.
        return ::send(m_fd, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    bool Send(const std::string& text) { return Send(text.data(), text.size()); }
    bool Send(const std::vector<uint8_t>& bytes) { return Send(bytes.data(), bytes.size()); }

    // Reads once, waiting up to ms; false when the server closed.
    bool Fill(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout also returns true, so true does not mean that new bytes came; callers have to
        // look at the buffer.
        if (::poll(&p, 1, ms) <= 0)
            return true;
        uint8_t chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), 0);
        // 0 is an orderly close and a negative value an error. Both set m_closed, which is never
        // reset.
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_buffer.insert(m_buffer.end(), chunk, chunk + n);
        return true;
    }
    // Waits until at least size bytes are buffered.
    bool Need(size_t size, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The size is checked before m_closed, so bytes that arrived before the close still
        // satisfy the request.
        while (m_buffer.size() < size) {
            if (m_closed || std::chrono::steady_clock::now() > end)
                return false;
            Fill(50);
        }
        return true;
    }
    // True when the server closes within ms (bytes before are dropped).
    bool ClosesWithin(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_closed && std::chrono::steady_clock::now() < end) {
            Fill(50);
            // Everything buffered is lost here, so call this when no further answer or packet is
            // wanted.
            m_buffer.clear();
        }
        return m_closed;
    }
    std::vector<uint8_t>& Buffer() { return m_buffer; }
    // size must not exceed what is buffered; callers check that first, with Need or by comparing
    // sizes.
    std::vector<uint8_t> Take(size_t size)
    {
        std::vector<uint8_t> out(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(size));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(size));
        return out;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    std::vector<uint8_t> m_buffer;
};

struct RtspTestAnswer {
    std::string head;   // status line and headers, up to the empty line
    std::string body;
    // The leading line end keeps a name from matching inside another header, and the match is
    // case-sensitive. In "RTSP/1.0 200 OK\r\nCSeq: 5\r\n" the key for CSeq is found at 15 and is 8
    // long, so the value runs from 23 to 24. A missing header gives an empty text.
    std::string Header(const std::string& name) const
    {
        const std::string key = "\r\n" + name + ": ";
        const size_t at = head.find(key);
        if (at == std::string::npos)
            return {};
        const size_t from = at + key.size();
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

// One packet without its four-byte '$' head, so the RTP or RTCP header starts at data[0].
struct InterleavedPacket {
    uint8_t channel = 0;
    std::vector<uint8_t> data;
};

class RtspTestClient {
public:
    explicit RtspTestClient(uint16_t port) : m_socket(port), m_port(port) {}

    MediaSocket& Socket() { return m_socket; }

    std::string Url(const std::string& base64Path) const
    {
        return "rtsp://127.0.0.1:" + std::to_string(m_port) + "/" + base64Path;
    }

    // Sends without waiting for the answer. Extra headers are passed without line ends, and the
    // number is the caller's choice, independent of m_cseq.
    bool Request(const std::string& method, const std::string& uri, unsigned cseq,
                 const std::vector<std::string>& headers = {})
    {
        std::string text = method + " " + uri + " RTSP/1.0\r\nCSeq: " + std::to_string(cseq) +
                           "\r\nUser-Agent: test\r\n";
        for (const std::string& h : headers)
            text += h + "\r\n";
        text += "\r\n";
        return m_socket.Send(text);
    }

    // The next answer: the header block and the body its Content-Length
    // announces. Interleaved packets in front of it are kept for Packets.
    std::optional<RtspTestAnswer> Answer(int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            TakePackets();
            std::vector<uint8_t>& b = m_socket.Buffer();
            // A '$' still at the front after TakePackets is a packet that has not fully arrived,
            // so read on before looking for text.
            if (!b.empty() && b[0] != '$') {
                const std::string text(b.begin(), b.end());
                const size_t blockEnd = text.find("\r\n\r\n");
                if (blockEnd != std::string::npos) {
                    RtspTestAnswer a;
                    // The + 2 keeps the line end of the last header, which Header needs to find
                    // the end of that value.
                    a.head = text.substr(0, blockEnd + 2);
                    const std::string length = a.Header("Content-Length");
                    const size_t bodySize = length.empty() ? 0 : std::stoul(length);
                    // Nothing is taken until the body is complete. With the empty line found at
                    // 100 and a body of 300, the text must reach 404 bytes; until then the next
                    // turn parses it again.
                    if (text.size() >= blockEnd + 4 + bodySize) {
                        a.body = text.substr(blockEnd + 4, bodySize);
                        m_socket.Take(blockEnd + 4 + bodySize);
                        return a;
                    }
                }
            }
            if (std::chrono::steady_clock::now() > end || !m_socket.Fill(50))
                return std::nullopt;
        }
    }

    // OPTIONS, DESCRIBE, SETUP audio (0-1) and video (2-3), PLAY; false when
    // an answer is missing.
    bool Play(const std::string& url)
    {
        unsigned cseq = 0;
        if (!Request("OPTIONS", url, ++cseq) || !Answer())
            return false;
        if (!Request("DESCRIBE", url, ++cseq) || !Answer())
            return false;
        if (!Request("SETUP", url + "/", ++cseq, {"Transport: RTP/AVP/TCP;unicast;interleaved=0-1"}))
            return false;
        const auto setup = Answer();
        if (!setup)
            return false;
        // The second SETUP and PLAY have to carry the session id from this answer.
        m_session = setup->Header("Session");
        if (!Request("SETUP", url + "/", ++cseq,
                     {"Session: " + m_session, "Transport: RTP/AVP/TCP;unicast;interleaved=2-3"}) ||
            !Answer())
            return false;
        // Four requests are out at this point, so PLAY goes out as 5 and the next NextCSeq() gives
        // 6.
        m_cseq = cseq;
        return Request("PLAY", url, ++m_cseq, {"Session: " + m_session, "Range: npt=0.000-"}) &&
               Answer().has_value();
    }
    unsigned NextCSeq() { return ++m_cseq; }
    const std::string& Session() const { return m_session; }

    // Interleaved packets until ms passed (answers in between are skipped).
    std::vector<InterleavedPacket> Packets(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (!m_socket.Fill(20))
                break;
            TakePackets();
            const std::vector<uint8_t>& b = m_socket.Buffer();
            // An R is the start of an "RTSP/" answer, which would block the packets behind it.
            // Answer removes it and its result is dropped.
            if (!b.empty() && b[0] == 'R')
                Answer(1000);
        }
        TakePackets();
        // Includes packets that earlier Answer calls set aside, and leaves m_packets empty for the
        // next call.
        return std::exchange(m_packets, {});
    }

private:
    // Moves the whole interleaved packets at the front of the buffer to m_packets.
    void TakePackets()
    {
        std::vector<uint8_t>& b = m_socket.Buffer();
        while (b.size() >= 4 && b[0] == '$') {
            // The length is big-endian: 05 78 is 1400. It does not count the four bytes of head.
            const size_t length = (static_cast<size_t>(b[2]) << 8) | b[3];
            if (b.size() < 4 + length)
                return;
            InterleavedPacket p;
            p.channel = b[1];
            p.data.assign(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(length));
            m_packets.push_back(std::move(p));
            m_socket.Take(4 + length);
        }
    }

    MediaSocket m_socket;
    std::vector<InterleavedPacket> m_packets;
    uint16_t m_port;
    std::string m_session;
    unsigned m_cseq = 0;
};

struct RtpTestHeader {
    uint8_t payloadType = 0;
    bool marker = false;
    uint16_t sequence = 0;
    uint64_t stamp = 0;   // the two little-endian words at 4 and 8
};

// Needs at least the 12 header bytes and does not check for them. The sequence is big-endian, 01
// 02 being 258, while the stamp is little-endian and fills the places where standard RTP has its
// timestamp and SSRC.
inline RtpTestHeader ReadRtpHeader(const std::vector<uint8_t>& packet)
{
    RtpTestHeader h;
    h.payloadType = packet[1] & 0x7F;
    h.marker = (packet[1] & 0x80) != 0;
    h.sequence = static_cast<uint16_t>((packet[2] << 8) | packet[3]);
    // The high word is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    h.stamp = LittleU32(packet.data() + 4) | (static_cast<uint64_t>(LittleU32(packet.data() + 8)) << 32);
    return h;
}

struct TestPicture {
    std::vector<int> nalTypes;
    uint64_t stamp = 0;
    std::vector<uint8_t> annexB;
};

// Video RTP packets back to pictures (single NAL units and H.264 FU-A or
// H.265 FU); a picture ends at the marker bit.
class TestDepacketiser {
public:
    explicit TestDepacketiser(bool h265) : m_h265(h265) {}

    // Expects packets in sending order, with payload behind the 12 byte header. Sequence numbers
    // are not looked at, so a lost fragment just makes the picture shorter; SequenceGaps is what
    // finds it.
    void Input(const std::vector<uint8_t>& packet)
    {
        const RtpTestHeader h = ReadRtpHeader(packet);
        const uint8_t* p = packet.data() + 12;
        const size_t size = packet.size() - 12;
        // H.265 keeps the type in bits 1 to 6 of the first byte, so 0x26 gives 19. H.264 uses the
        // low five bits, so 0x65 gives 5.
        const int type = m_h265 ? (p[0] >> 1) & 0x3F : p[0] & 0x1F;
        static const uint8_t kStart[] = {0, 0, 0, 1};
        if (type == (m_h265 ? 49 : 28)) {
            // The FU header, with start bit, end bit and real type, is the last byte of this head:
            // behind two bytes of NAL header in H.265 and behind one in H.264.
            const size_t fuHead = m_h265 ? 3 : 2;
            const uint8_t fu = p[fuHead - 1];
            const int nalType = fu & (m_h265 ? 0x3F : 0x1F);
            // The start fragment alone writes the start code, the rebuilt NAL header and the type
            // entry, so a slice in three fragments counts as one unit.
            if (fu & 0x80) {
                m_current.annexB.insert(m_current.annexB.end(), kStart, kStart + 4);
                if (m_h265) {
                    m_current.annexB.push_back(static_cast<uint8_t>((nalType << 1) | (p[0] & 0x81)));
                    m_current.annexB.push_back(p[1]);
                } else {
                    // Takes the upper three bits from the indicator and the type from the FU
                    // header: 0x7C and type 5 give 0x60 | 5 = 0x65.
                    m_current.annexB.push_back(static_cast<uint8_t>((p[0] & 0xE0) | nalType));
                }
                m_current.nalTypes.push_back(nalType);
            }
            m_current.annexB.insert(m_current.annexB.end(), p + fuHead, p + size);
            fragments.push_back({fu & 0x80 ? 1 : 0, fu & 0x40 ? 1 : 0});
        } else {
            m_current.annexB.insert(m_current.annexB.end(), kStart, kStart + 4);
            m_current.annexB.insert(m_current.annexB.end(), p, p + size);
            m_current.nalTypes.push_back(type);
        }
        m_current.stamp = h.stamp;
        // A picture whose marker has not come stays in m_current and is not in pictures. The fresh
        // TestPicture gives the next one a defined empty start after the move.
        if (h.marker) {
            pictures.push_back(std::move(m_current));
            m_current = TestPicture();
        }
    }

    std::vector<TestPicture> pictures;
    std::vector<std::pair<int, int>> fragments;   // start and end bits of every fragment

private:
    bool m_h265;
    TestPicture m_current;
};

// A media connection request: header type 3 with the device request.
inline std::vector<uint8_t> MediaConnRequest(uint32_t kind, const std::string& device, uint32_t channel,
                                             int32_t streamType, uint16_t sequence)
{
    _tagMediaDevReq req{};
    req.uiRequestKind = kind;
    // The zeroed struct and the size less one keep the text terminated; a longer id is cut.
    std::strncpy(req.szDevIDNO, device.c_str(), sizeof(req.szDevIDNO) - 1);
    req.uiChannel = channel;
    req.iStreamType = streamType;
    _tagNetHead head{};
    // The length passed covers the net head and the request together.
    NetHeadInit(head, 3, kMediaCmdConnLive, static_cast<uint32_t>(kNetHeadSize + sizeof(req)), "SESSION", sequence);
    std::vector<uint8_t> out(sizeof(head) + sizeof(req));
    std::memcpy(out.data(), &head, sizeof(head));
    std::memcpy(out.data() + sizeof(head), &req, sizeof(req));
    return out;
}

// A "@@@" frame of type with the payload.
inline std::vector<uint8_t> MediaTestFrame(uint8_t type, const std::vector<uint8_t>& payload = {})
{
    _tagStreamFrameHead head{};
    StreamFrameInit(head, type, static_cast<uint32_t>(kStreamFrameHeadSize + payload.size()));
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(&head),
                             reinterpret_cast<const uint8_t*>(&head) + sizeof(head));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

struct MediaTestFrameIn {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

// The next whole "@@@" frame from the socket.
inline std::optional<MediaTestFrameIn> ReadMediaFrame(MediaSocket& socket, int ms = 10000)
{
    if (!socket.Need(kStreamFrameHeadSize, ms))
        return std::nullopt;
    const uint32_t length = StreamFrameLength(socket.Buffer().data());
    // A length below the head size would put the payload's begin behind its end. The second Need
    // gets the full ms again, so the call can wait up to about twice ms.
    if (length < kStreamFrameHeadSize || !socket.Need(length, ms))
        return std::nullopt;
    const std::vector<uint8_t> frame = socket.Take(length);
    // The type is in the low six bits of byte 5; the upper two are masked off.
    return MediaTestFrameIn{static_cast<uint8_t>(frame[5] & 0x3F),
                            std::vector<uint8_t>(frame.begin() + kStreamFrameHeadSize, frame.end())};
}

// A platform server with the test media, started for each test.
class MediaSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::SimOptions options;
        options.mediaDir = TEST_MEDIA_DIR;
        m_sim = std::make_unique<sim::PlatformSim>(options);
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use m_sim without
        // checking it.
        ASSERT_TRUE(m_sim->Start());
    }

    sim::MediaServer& Media() { return m_sim->Media(); }

    // Lives until the fixture is destroyed, after the test body, so clients local to the body
    // close before the server goes away.
    std::unique_ptr<sim::PlatformSim> m_sim;
};

} // namespace sim_test
