// Decoding one test stream through the decoder front (AVDEC_* into the
// player library) against a plain libavcodec decode loop on the same frames,
// in the same run; and the peak memory of one open decoder.
#include "bench/bench_memory.h"
#include "bench/bench_report.h"
#include "libframedec/avdec.h"
#include "testsupport/media_units.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The front has to reach at least this share of the plain loop's speed.
constexpr double kTargetRatio = 0.95;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The same decoder settings as the player: slice threads, as many as the machine has.
double DecodePlain(const std::vector<media::AccessUnit>& units, int* pictures)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_type = FF_THREAD_SLICE;
    context->thread_count = 0;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    *pictures = 0;
    // The clock starts once the decoder is open, so setting it up is not part of the time.
    const auto start = std::chrono::steady_clock::now();
    for (const media::AccessUnit& unit : units) {
        // The packet only borrows the unit's bytes: it has no buffer reference of its own, so
        // freeing it later leaves them to units. The cast is needed because AVPacket's data
        // pointer is not const.
        packet->data = const_cast<uint8_t*>(unit.data.data());
        packet->size = static_cast<int>(unit.data.size());
        avcodec_send_packet(context, packet);
        // Takes out each picture that is ready before the next packet goes in; a decoder with
        // output left waiting may refuse input.
        while (avcodec_receive_frame(context, frame) == 0)
            ++*pictures;
    }
    // A null packet tells the decoder that the stream has ended, and it then hands out the
    // pictures it still held back.
    avcodec_send_packet(context, nullptr);
    while (avcodec_receive_frame(context, frame) == 0)
        ++*pictures;
    const double seconds = Seconds(start);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return seconds;
}

// Only counts; the pixels are not looked at. The user pointer is the counter that DecodeFront
// registered, atomic because DecodeFront reads it while decoding is still going on.
void CountPicture(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, uint32_t, uint32_t, int,
                  void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

double DecodeFront(const std::vector<media::AccessUnit>& units, int* pictures, long* peakKb)
{
    // The peak is reset before the decoder opens, so that what is read at the end, less the level
    // before, belongs to this decoder. If the reset fails the peak is given as -1.
    const bool resetOk = bench::ResetPeakRss();
    const long before = bench::PeakRssKiB();
    AVDEC_HANDLE player = nullptr;
    if (AVDEC_OpenPlayHandle(nullptr, &player) != 0)
        return -1;
    // The callback writes to this local counter, so the player has to be closed before the
    // function returns. It is registered before any frame goes in, so that no picture is missed.
    std::atomic<int> count{0};
    AVDEC_SetDecCallBack(player, &count, &CountPicture);
    AVDEC_OpenStream(player, nullptr, 0, 2097152, 2);
    const auto start = std::chrono::steady_clock::now();
    uint32_t stamp = 0;
    for (const media::AccessUnit& unit : units) {
        const uint32_t code = unit.key ? 0x63643030 : 0x63643130;
        // Keep the player's queue short rather than let it refuse a frame.
        uint32_t waiting = 0;
        // Feeding pauses while 32 or more frames wait. It also goes on when the queue length
        // cannot be read, so a failing call cannot hang the loop.
        while (AVDEC_GetVideoFrameNum(player, &waiting) == 0 && waiting >= 32)
            std::this_thread::sleep_for(std::chrono::microseconds(200)); // leave the cores to the decoder
        AVDEC_InputFrameData(player, unit.data.data(), static_cast<int>(unit.data.size()), code, stamp, 0);
        stamp += 40000;
    }
    const int expected = static_cast<int>(units.size());
    // Pictures arrive through the callback after the input calls, so wait for one for each unit.
    // The limit of 60 seconds, counted from the first frame, ends the wait if some do not come;
    // main then sees the difference in the counts.
    while (count.load() < expected && Seconds(start) < 60)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The time is taken before the peak is read and the player closed, so neither adds to it. The
    // peak is read while the decoder is still open.
    const double seconds = Seconds(start);
    *pictures = count.load();
    *peakKb = resetOk ? bench::PeakRssKiB() - before : -1;
    AVDEC_ClosePlayHandle(player);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : TEST_MEDIA_DIR "/h264_640x480_500f.h264";
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), false);
    if (units.empty()) {
        std::fprintf(stderr, "no frames in %s\n", path.c_str());
        return 1;
    }
    if (!AVDEC_Initialize(0)) {
        std::fprintf(stderr, "the decoder front did not start\n");
        return 1;
    }

    int frontPictures = 0;
    long peakKb = 0;
    double front = 1e30;
    double plain = 1e30;
    int plainPictures = 0;
    // The two decoders take turns, so a slow spell of the machine is likely to touch both, and the
    // best time of each is kept.
    for (int round = 0; round < 5; ++round) {
        long peak = 0;
        front = std::min(front, DecodeFront(units, &frontPictures, &peak));
        // Only the first round gives the memory figure; later ones start in a process that has
        // already decoded the stream.
        if (round == 0)
            peakKb = peak;
        plain = std::min(plain, DecodePlain(units, &plainPictures));
    }
    // Times turned into a ratio of speeds, hence plain on top: 190 ms plain against 200 ms through
    // the front is 0.95, just enough.
    const double ratio = plain / front;
    std::printf("decode: %s, %zu frames\n", path.c_str(), units.size());
    std::printf("  libavcodec loop  %8.1f ms  %7.0f frames/s  (%d pictures)\n", plain * 1e3, plainPictures / plain,
                plainPictures);
    std::printf("  AVDEC_* front    %8.1f ms  %7.0f frames/s  (%d pictures)\n", front * 1e3, frontPictures / front,
                frontPictures);
    // Report runs while the arguments are evaluated, so its "@figure" line comes out before this
    // one.
    std::printf("  ratio front/plain speed: %.2f (target >= %.2f) %s\n", ratio, kTargetRatio,
                bench::Report("speed of the decoder front / plain loop", ratio, "x", bench::AtLeast, kTargetRatio));
    std::printf("  peak memory of one open decoder: %ld KiB\n", peakKb);
    // The exit code tells whether both decoders gave the same number of pictures in the last
    // round; a missed speed target does not change it.
    return frontPictures == plainPictures ? 0 : 1;
}
