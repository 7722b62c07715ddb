// Re-assembly of a 64 MiB stream of mixed short- and long-form "@@@" frames,
// fed in socket-sized chunks, against memcpy of the same bytes.
#include "base/av_parse.h"
#include "base/net_head.h"
#include "bench/bench_report.h"
#include "bench/bench_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Times CAVParse taking whole frames out of a byte stream held in memory, and sets its best time
// against the best memcpy of the same bytes. MakeStream builds the stream and counts its frames.
// main first times the copy, then feeds the stream piecewise through one parser that is reset for
// each pass. The exit code depends on the frame count alone, not on the ratio.
constexpr size_t kStreamBytes = 64u << 20;
constexpr uint32_t kBufferBytes = 512u << 10; // holds the largest frame
constexpr uint32_t kReadBytes = 64u << 10;    // one socket read
constexpr double kTargetRatio = 2.0;

std::vector<uint8_t> MakeStream(size_t* frames)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<uint32_t> shortLen(16, 4000);
    std::uniform_int_distribution<uint32_t> longLen(65536, 300000);
    std::vector<uint8_t> stream;
    // The loop stops at the first frame that reaches 64 MiB, so the last one overshoots by less
    // than 300000 bytes and the vector never reallocates.
    stream.reserve(kStreamBytes + 300000);
    *frames = 0;
    while (stream.size() < kStreamBytes) {
        const uint32_t len = (rng() % 8 == 0) ? longLen(rng) : shortLen(rng);
        const size_t at = stream.size();
        stream.resize(at + len, static_cast<uint8_t>(rng()));
        _tagStreamFrameHead head{};
        StreamFrameInit(&head, 16, len);
        std::memcpy(stream.data() + at, &head, sizeof(head));
        ++*frames;
    }
    return stream;
}

} // namespace

int main()
{
    size_t frames = 0;
    const std::vector<uint8_t> stream = MakeStream(&frames);
    std::vector<uint8_t> copy(stream.size());

    // Volatile, so the compiler must keep the work whose results feed it.
    volatile uint64_t sink = 0;
    const double copySeconds = bench::BestSeconds(5, [&] {
        std::memcpy(copy.data(), stream.data(), stream.size());
        sink = sink + copy[copy.size() / 2];
    });

    CAVParse parse;
    parse.AllocBuffer(kBufferBytes);
    size_t seen = 0;
    const double parseSeconds = bench::BestSeconds(5, [&] {
        parse.Reset();
        seen = 0;
        uint64_t bytes = 0;
        size_t at = 0;
        while (at < stream.size()) {
            // With no free space n would be 0 and the loop would stand still, hence the release of
            // each frame and the Compact before the next read.
            const uint32_t n = static_cast<uint32_t>(std::min<size_t>({kReadBytes, parse.FreeSpace(), stream.size() - at}));
            parse.InputData(stream.data() + at, n);
            at += n;
            // One read may complete many short frames or none: a 300000-byte frame spans at least
            // five reads of 65536.
            while (const AVParseFrame* f = parse.GetFrame()) {
                bytes += f->length;
                ++seen;
                parse.ReleaseFrame(f);
            }
            parse.Compact();
        }
        sink = sink + bytes;
    });

    const double mib = static_cast<double>(stream.size()) / (1 << 20);
    const double ratio = parseSeconds / copySeconds;
    std::printf("reassembly: %.1f MiB, %zu frames (%zu taken out)\n", mib, frames, seen);
    std::printf("  memcpy     %8.2f ms  %8.0f MiB/s\n", copySeconds * 1e3, mib / copySeconds);
    std::printf("  reassembly %8.2f ms  %8.0f MiB/s\n", parseSeconds * 1e3, mib / parseSeconds);
    std::printf("  ratio reassembly/memcpy: %.2f (target <= %.1f) %s\n", ratio, kTargetRatio,
                bench::Report("frame reassembly / memcpy", ratio, "x", bench::AtMost, kTargetRatio));
    return seen == frames ? 0 : 1;
}
