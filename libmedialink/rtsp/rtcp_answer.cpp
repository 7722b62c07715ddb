// RTCP sender-report answer.
#include "libmedialink/rtsp/rtcp_answer.h"

#include <cstring>

namespace {
// Builds the reply to an RTCP sender report from a new header and 24 bytes copied out of the
// report.
constexpr uint8_t kRtcpSenderReport = 200;
constexpr size_t kRtcpReportBytesUsed = 28;
} // namespace

bool MakeSenderReportAnswer(const uint8_t* packet, size_t length, uint8_t channel, uint8_t out[kRtcpAnswerBytes])
{
    if (packet == nullptr || length < kRtcpReportBytesUsed || packet[1] != kRtcpSenderReport)
        return false;
    out[0] = '$';
    out[1] = channel;
    out[2] = 0;
    // Counts what follows the four-byte interleaved prefix: 4 header bytes and 24 copied ones, 32
    // in all.
    out[3] = 28;
    out[4] = 0x81;
    out[5] = kRtcpSenderReport;
    out[6] = 0;
    out[7] = 24;
    std::memcpy(out + 8, packet + 4, 24);
    return true;
}
