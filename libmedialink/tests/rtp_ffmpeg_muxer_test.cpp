// The depacketiser against a packetiser we did not write: the ffmpeg
// program's RTP muxer sends the test media in small packets (fragments and
// aggregates) to a UDP socket; the frames put back together must hold the
// source stream's NAL units, access unit by access unit, byte for byte.
#include "libmedialink/rtsp/rtp_depacketizer.h"
#include "testsupport/media_units.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; it hands the test's own environment,
// PATH included, to the child.
extern char** environ;

namespace {

using NalList = std::vector<std::vector<uint8_t>>;

// Reads the first header byte, so the unit must not be empty. H.264 has the type in the low five
// bits, 0x67 giving 7, and H.265 in bits 1 to 6, 0x40 giving 32. SEI units (6 and 39) count as
// parameter sets here, because they do not complete a picture either.
bool MuxerIsParameterSet(const std::vector<uint8_t>& nal, bool h265)
{
    const int type = h265 ? (nal[0] >> 1) & 0x3F : nal[0] & 0x1F;
    return h265 ? (type == 32 || type == 33 || type == 34 || type == 39) : (type == 6 || type == 7 || type == 8);
}

// A UDP socket on an ephemeral loopback port.
class MuxerSocket {
public:
    MuxerSocket()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        // The muxer sends without waiting for the reader, and UDP drops what does not fit. The
        // kernel may grant less than is asked for.
        const int size = 4 * 1024 * 1024;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the address is zero, so bind lets the kernel choose one and getsockname
        // reads it back. If either call fails, m_port stays 0, which the caller takes as failure.
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~MuxerSocket() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    MuxerSocket(const MuxerSocket&) = delete;
    MuxerSocket& operator=(const MuxerSocket&) = delete;

    uint16_t Port() const { return m_port; }
    // One datagram, or empty after timeoutMs without one.
    std::vector<uint8_t> Receive(int timeoutMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return {};
        // More than the largest UDP payload, so recv cannot cut a datagram short.
        std::vector<uint8_t> datagram(65536);
        const ssize_t n = recv(m_fd, datagram.data(), datagram.size(), 0);
        // An error or a datagram without data also ends up as an empty vector, which the caller
        // treats like a timeout.
        datagram.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return datagram;
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Runs the ffmpeg program's RTP muxer on a file; every datagram it sends.
std::vector<std::vector<uint8_t>> MuxWithFfmpeg(const std::string& path, bool h265)
{
    // Bound before the program starts, so that its first packets already have a socket to arrive
    // at.
    MuxerSocket socket;
    if (socket.Port() == 0)
        return {};
    const std::string url = "rtp://127.0.0.1:" + std::to_string(socket.Port());
    // Stream copy keeps the encoded units as they are, which the byte comparison needs. The packet
    // size of 600 is small enough to split the larger pictures into fragments.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",
                                     "-f", h265 ? "hevc" : "h264", "-i", path, "-c", "copy",
                                     "-f", "rtp", "-pkt_size", "600", url};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must not change or go away before the
    // spawn. The list has to end with a null pointer.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the child's standard output, while its error messages still reach the test log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks the program up through PATH and returns an error number directly instead of setting
    // errno.
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    std::vector<std::vector<uint8_t>> datagrams;
    bool exited = false;
    // Reads until 100 ms pass in silence and only then asks whether the child has ended. Packets
    // may still be queued at that moment, so the loop goes on until a further 300 ms bring
    // nothing.
    for (;;) {
        std::vector<uint8_t> datagram = socket.Receive(exited ? 300 : 100);
        if (!datagram.empty()) {
            datagrams.push_back(std::move(datagram));
            continue;
        }
        if (exited)
            break;
        int status = 0;
        // Returns 0 at once while the child is running and reaps it when it has ended. A negative
        // result counts as ended too, otherwise the loop would have no way out.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        exited = done == pid || done < 0;
    }
    return datagrams;
}

} // namespace

TEST(RtpFfmpegMuxer, FramesMatchTheSourceAccessUnits)
{
    const struct {
        const char* file;
        bool h265;
    } streams[] = {{"h264_320x240_50f.h264", false}, {"h265_320x240_50f.h265", true}};
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.file);
        const std::string path = std::string(TEST_MEDIA_DIR) + "/" + stream.file;
        const std::vector<uint8_t> source = media::ReadFileBytes(path);
        ASSERT_FALSE(source.empty());
        std::vector<NalList> expected;
        for (const media::AccessUnit& unit : media::SplitAccessUnits(source, stream.h265))
            expected.push_back(media::NalPayloads(unit.data.data(), unit.data.size()));
        ASSERT_EQ(expected.size(), 50u);

        const std::vector<std::vector<uint8_t>> datagrams = MuxWithFfmpeg(path, stream.h265);
        // With 50 access units and some of them split, there must be more datagrams than units.
        ASSERT_GT(datagrams.size(), expected.size()) << "the ffmpeg program sent nothing";

        CRtpDepacketizer depacketizer;
        depacketizer.SetH265(stream.h265);
        std::vector<NalList> received;
        NalList current;
        int fragmented = 0;
        // Taken by value, because Input needs a buffer it can write to and the list is const.
        for (std::vector<uint8_t> packet : datagrams) {
            ASSERT_GT(packet.size(), 12u);
            // The mask removes the marker bit, which shares this byte with the payload type.
            ASSERT_EQ(packet[1] & 0x7F, 96) << "the muxer's dynamic payload type";
            // Byte 12 is the first after the fixed RTP header. The fragment types are 28 (FU-A) in
            // H.264 and 49 in H.265.
            const int kind = stream.h265 ? (packet[12] >> 1) & 0x3F : packet[12] & 0x1F;
            fragmented += kind == (stream.h265 ? 49 : 28);
            uint32_t length = 0;
            uint32_t timestamp = 0;
            RtpStamps stamps;
            const uint8_t* frame =
                depacketizer.Input(packet.data(), static_cast<uint32_t>(packet.size()), length, timestamp, stamps);
            if (!frame)
                continue;
            // Parameter sets come alone; the rest of a unit comes at its marker.
            bool picture = false;
            for (std::vector<uint8_t>& nal : media::NalPayloads(frame, length)) {
                // Has to come before the move below, which leaves the unit without its bytes.
                picture = picture || !MuxerIsParameterSet(nal, stream.h265);
                current.push_back(std::move(nal));
            }
            // Only a frame with picture data closes an access unit. An SPS and a PPS returned on
            // their own stay in current, and the IDR that follows joins them, giving one unit of
            // three NAL units as in the source.
            if (picture) {
                received.push_back(std::move(current));
                // A moved-from vector has an unspecified content, so it is emptied before the next
                // unit is gathered.
                current.clear();
            }
        }
        EXPECT_GT(fragmented, 0) << "pkt_size 600 must force fragmentation units";
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(received.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(received[i], expected[i]) << "access unit " << i;
    }
}
