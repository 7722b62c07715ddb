/*
 * Supplies the bytes of simulated recordings. ReadRecording serves any range of a recording,
 * copying from its in-memory container when there is one and otherwise computing the bytes from
 * the name and offset, so large recordings need no storage. MakeVideoRecording builds such a
 * container from the H.264 pictures of a media folder.
 */
#include "tools/platform-sim/record_files.h"

#include "base/media_tags.h"
#include "components/libplaycore/record/rec_container.h"
#include "tools/platform-sim/media_source.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace sim {

namespace {

// A SplitMix64 step: neighbouring inputs give unrelated words, and the unsigned arithmetic wraps
// by design.
uint64_t MixRecordWord(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

void FillRecordBytes(const std::string& name, uint64_t offset, uint8_t* out, size_t n)
{
    // std::hash need only be stable within one run of the program, so expected bytes should be
    // computed in that run, not stored.
    const uint64_t seed = std::hash<std::string>{}(name);
    size_t done = 0;
    while (done < n) {
        const uint64_t at = offset + done;
        // Each word depends on its absolute position, so a range reads the same however it is
        // divided. Offset 13 with n = 10 takes 3 bytes from word 1, starting at its byte 5, then 7
        // from word 2.
        const uint64_t word = MixRecordWord(seed ^ (at / 8));
        const size_t inWord = static_cast<size_t>(at % 8);
        const size_t take = std::min<size_t>(8 - inWord, n - done);
        std::memcpy(out + done, reinterpret_cast<const uint8_t*>(&word) + inWord, take);
        done += take;
    }
}

size_t ReadRecording(const SimRecording& recording, uint64_t offset, uint8_t* out, size_t n)
{
    const uint64_t size = recording.Size();
    if (offset >= size)
        return 0;
    // A read across the end is shortened: size 100, offset 90 and n = 20 return 10. A container
    // must hold at least Size() bytes.
    n = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
    if (recording.container != nullptr)
        std::memcpy(out, recording.container->data() + offset, n);
    else
        FillRecordBytes(recording.name, offset, out, n);
    return n;
}

std::shared_ptr<const std::vector<uint8_t>> MakeVideoRecording(const std::string& mediaFolder)
{
    if (mediaFolder.empty())
        return nullptr;
    MediaLibrary library(mediaFolder);
    const std::shared_ptr<const VideoTrack> track = library.Video(VideoCodec::H264);
    if (track == nullptr || track->pictures.empty())
        return nullptr;
    // The head as the container writes it: constant fields, times of the
    // recording (a fixed demo date), no channel.
    playcore::RecFileHead head{};
    head.magic = playcore::kRecMagic;
    head.version = playcore::kRecVersion;
    head.start = playcore::RecTime{26, 1, 1, 8, 0, 0};
    // Whole seconds only: 250 pictures at 25 per second end at 08:00:10. The hour stays 8, so the
    // minutes are valid only for tracks under an hour. The max guards against a frame rate of
    // zero.
    const int seconds = static_cast<int>(track->pictures.size()) / std::max(track->frameRate, 1);
    head.end = playcore::RecTime{26, 1, 1, 8, static_cast<uint8_t>(seconds / 60), static_cast<uint8_t>(seconds % 60)};
    head.one49[0] = head.one49[1] = head.one49[2] = 1;
    head.one53 = 1;
    head.one54 = 1;
    head.one56 = 1;
    head.one60 = 1;
    head.one64 = 1;
    auto bytes = std::make_shared<std::vector<uint8_t>>(sizeof(head));
    std::memcpy(bytes->data(), &head, sizeof(head));
    const uint64_t frameUs = 1000000 / static_cast<uint64_t>(std::max(track->frameRate, 1));
    // Has to name the same moment as head.start; each picture then advances it by frameUs, 40000
    // at 25 per second.
    uint64_t stamp = 1767254400ull * 1000000; // 2026-01-01 08:00 UTC
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    for (const VideoPicture& picture : track->pictures) {
        // The picture is assembled before its head is written, because the head comes first and
        // its length includes the start codes put before each unit.
        std::vector<uint8_t> data;
        for (const std::vector<uint8_t>& nal : picture.nals) {
            data.insert(data.end(), kStartCode, kStartCode + 4);
            data.insert(data.end(), nal.begin(), nal.end());
        }
        playcore::RecVideoHead record{};
        record.tag = picture.key ? kTagKeyVideo : kTagVideo;
        record.length = static_cast<uint32_t>(data.size());
        record.stamp = stamp;
        stamp += frameUs;
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        bytes->insert(bytes->end(), raw, raw + sizeof(record));
        bytes->insert(bytes->end(), data.begin(), data.end());
    }
    return bytes;
}

} // namespace sim
