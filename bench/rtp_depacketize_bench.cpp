// Depacketising a 1080p H.264 stream sent as RTP in packets of at most 1400
// bytes (FU-A for the larger NAL units), against memcpy of the same payload
// bytes into a frame buffer.
#include "bench/bench_report.h"
#include "bench/bench_timing.h"
#include "libmedialink/rtsp/rtp_depacketizer.h"
#include "testsupport/media_units.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The limit includes the RTP header, which leaves 1388 bytes for a whole NAL unit.
constexpr size_t kMaxPacket = 1400;
constexpr size_t kRtpHead = 12;
constexpr int kRepeats = 20; // the 50 pictures, this many times per round
constexpr double kTargetRatio = 2.0;

// Builds one packet from header, prefix and payload. The prefix holds the two FU-A bytes, or
// nothing for a whole NAL unit. Timestamp and SSRC, bytes 4 to 11, stay zero.
void AddRtp(std::vector<std::vector<uint8_t>>& packets, uint16_t sequence, bool marker, const uint8_t* payload,
            size_t size, const uint8_t* prefix, size_t prefixSize)
{
    std::vector<uint8_t> packet(kRtpHead + prefixSize + size);
    // RTP version 2 with no padding, extension or contributing sources, so the header is exactly
    // 12 bytes.
    packet[0] = 0x80;
    // The marker is the top bit above payload type 96: 0xE0 with it, 0x60 without.
    packet[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | 96);
    // High byte first, as RTP requires: 0x1234 is stored as 0x12, 0x34.
    packet[2] = static_cast<uint8_t>(sequence >> 8);
    packet[3] = static_cast<uint8_t>(sequence);
    std::memcpy(packet.data() + kRtpHead, prefix, prefixSize);
    std::memcpy(packet.data() + kRtpHead + prefixSize, payload, size);
    packets.push_back(std::move(packet));
}

// Single NAL units where they fit, FU-A otherwise; the marker on the last
// packet of each access unit.
std::vector<std::vector<uint8_t>> Packetise(const std::vector<media::AccessUnit>& units)
{
    std::vector<std::vector<uint8_t>> packets;
    uint16_t sequence = 0;
    for (const media::AccessUnit& unit : units) {
        std::vector<std::pair<size_t, size_t>> nals; // start, size (after the start code)
        const std::vector<uint8_t>& d = unit.data;
        for (size_t i = 0; i + 2 < d.size(); ++i)
            if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
                // A zero just before the match belongs to a four-byte start code and not to the
                // NAL unit. In 00 00 00 01 67 42 00 00 00 01 the first unit starts at 4 and the
                // second match is at 7, so its size is 7 - 4 - 1 = 2.
                if (!nals.empty())
                    nals.back().second = i - nals.back().first - (d[i - 1] == 0 ? 1 : 0);
                nals.push_back({i + 3, 0});
                // Together with the loop's own step this moves past the three bytes of the start
                // code.
                i += 2;
            }
        if (!nals.empty())
            nals.back().second = d.size() - nals.back().first;
        for (size_t n = 0; n < nals.size(); ++n) {
            const uint8_t* nal = d.data() + nals[n].first;
            const size_t size = nals[n].second;
            const bool lastNal = n + 1 == nals.size();
            if (size + kRtpHead <= kMaxPacket) {
                AddRtp(packets, sequence++, lastNal, nal, size, nullptr, 0);
                continue;
            }
            // 1400 - 12 - 2 = 1386 bytes of the NAL unit in each fragment.
            const size_t room = kMaxPacket - kRtpHead - 2;
            // Starts at 1 because the NAL header byte is not sent itself; its bits travel in the
            // two FU bytes. A unit of 3000 bytes gives pieces of 1386, 1386 and 227.
            for (size_t at = 1; at < size; at += room) {
                const size_t piece = std::min(room, size - at);
                const bool first = at == 1;
                const bool last = at + piece >= size;
                // The first byte keeps the top three bits of the NAL header and sets type 28; the
                // second holds the start and end flags and the original type. A header of 0x65
                // gives 0x7C, then 0x85 for the first piece, 0x05 in between and 0x45 for the
                // last.
                const uint8_t fu[2] = {static_cast<uint8_t>((nal[0] & 0xE0) | 28),
                                       static_cast<uint8_t>((first ? 0x80 : 0) | (last ? 0x40 : 0) | (nal[0] & 0x1F))};
                // Only the final fragment of the unit's last NAL gets the marker; the copy loop in
                // main relies on it to find the end of a picture.
                AddRtp(packets, sequence++, last && lastNal, nal + at, piece, fu, 2);
            }
        }
    }
    return packets;
}

} // namespace

int main()
{
    const std::string path = std::string(TEST_MEDIA_DIR) + "/h264_1920x1080_50f.h264";
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), false);
    if (units.empty()) {
        std::fprintf(stderr, "no test media at %s\n", path.c_str());
        return 1;
    }
    std::vector<std::vector<uint8_t>> packets = Packetise(units);
    size_t payloadBytes = 0;
    size_t largest = 0;
    for (const auto& packet : packets)
        payloadBytes += packet.size() - kRtpHead;
    for (const auto& unit : units)
        largest = std::max(largest, unit.data.size());

    // Volatile, so the compiler cannot drop the work whose results are otherwise unused.
    volatile uint64_t sink = 0;
    // Twice the largest unit leaves room for the two FU bytes that the plain copy takes along with
    // each fragment.
    std::vector<uint8_t> frame(largest * 2);
    const double copySeconds = bench::BestSeconds(5, [&] {
        for (int r = 0; r < kRepeats; ++r) {
            size_t at = 0;
            for (const auto& packet : packets) {
                const size_t size = packet.size() - kRtpHead;
                std::memcpy(frame.data() + at, packet.data() + kRtpHead, size);
                at += size;
                // The marker ends the access unit: one copied byte is read and the next unit
                // starts again at the front of the buffer.
                if (packet[1] & 0x80) {
                    sink = sink + frame[at / 2];
                    at = 0;
                }
            }
        }
    });

    // One instance serves all repeats and rounds, so it sees the sequence numbers begin again at 0
    // after each pass.
    CRtpDepacketizer depacketizer;
    size_t frames = 0;
    const double depacketizeSeconds = bench::BestSeconds(5, [&] {
        // Reset in each round, so the count covers one round and not all five.
        frames = 0;
        for (int r = 0; r < kRepeats; ++r) {
            for (auto& packet : packets) {
                uint32_t length = 0;
                uint32_t timestamp = 0;
                RtpStamps stamps;
                // A null result means that this packet completed nothing to hand out.
                if (const uint8_t* out = depacketizer.Input(packet.data(), static_cast<uint32_t>(packet.size()),
                                                            length, timestamp, stamps)) {
                    sink = sink + out[length / 2];
                    ++frames;
                }
            }
        }
    });

    // Multiplied by kRepeats because each measured time covers that many passes over the packets.
    const double mib = static_cast<double>(payloadBytes) * kRepeats / (1 << 20);
    const double ratio = depacketizeSeconds / copySeconds;
    std::printf("rtp depacketize: 1080p H.264, %zu access units, %zu packets of <= %zu bytes, x%d\n", units.size(),
                packets.size(), kMaxPacket, kRepeats);
    std::printf("  memcpy      %8.2f ms  %8.0f MiB/s\n", copySeconds * 1e3, mib / copySeconds);
    std::printf("  depacketize %8.2f ms  %8.0f MiB/s  (%zu frames and parameter sets out)\n",
                depacketizeSeconds * 1e3, mib / depacketizeSeconds, frames);
    std::printf("  ratio depacketize/memcpy: %.2f (target <= %.1f) %s\n", ratio, kTargetRatio,
                bench::Report("RTP depacketize / memcpy", ratio, "x", bench::AtMost, kTargetRatio));
    // The exit code checks the output, not the speed: 50 access units times 20 need at least 1000
    // results. More are fine, since parameter sets are counted too.
    return frames >= units.size() * kRepeats ? 0 : 1;
}
