/*
 * Builds a whole recording in memory as a list of stamped frames, and the byte blocks that
 * describe and carry it. The day and begin second give a base stamp; pictures, positions and audio
 * are then laid on one time line from that base, looping the source tracks as needed. The search
 * for a key picture relies on the list being in stamp order.
 */
#include "tools/platform-sim/media_playback.h"

#include "base/media_records.h"
#include "base/media_tags.h"

#include <cstring>
#include <ctime>

namespace sim {

namespace {

constexpr uint64_t kPlaybackPictureUs = 40000; // 25 pictures a second
constexpr uint8_t kPlaybackStartCode[4] = {0, 0, 0, 1};

std::vector<uint8_t> PlaybackAnnexB(const VideoPicture& picture)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& nal : picture.nals) {
        out.insert(out.end(), kPlaybackStartCode, kPlaybackStartCode + sizeof(kPlaybackStartCode));
        out.insert(out.end(), nal.begin(), nal.end());
    }
    return out;
}

} // namespace

// Month or day 0 is taken as 1 and a negative begin as 0. Year 24, month 1, day 1, begin 3600
// gives 1704070800 seconds, returned as 1704070800000000.
uint64_t PlaybackBaseStamp(uint8_t year, uint8_t month, uint8_t day, int32_t begin)
{
    std::tm t{};
    t.tm_year = 100 + year;
    t.tm_mon = month > 0 ? month - 1 : 0;
    t.tm_mday = day > 0 ? day : 1;
    const time_t midnight = timegm(&t);
    return (static_cast<uint64_t>(midnight) + static_cast<uint64_t>(begin < 0 ? 0 : begin)) * 1000000ull;
}

std::vector<uint8_t> PlaybackPositionText(uint32_t index)
{
    std::vector<uint8_t> text(28, 0);
    auto put32 = [&text](size_t at, uint32_t v) { std::memcpy(text.data() + at, &v, sizeof(v)); };
    auto put16 = [&text](size_t at, uint16_t v) { std::memcpy(text.data() + at, &v, sizeof(v)); };
    text[0] = 1;
    text[4] = 'A';
    text[5] = 5;
    put16(6, 300);
    text[8] = 22;
    text[9] = 32;
    text[10] = 113;
    text[11] = 56;
    put32(12, index * 3600000u); // 0.0001 degree in 1/36,000,000,000 units
    put32(16, 0);
    put16(20, 9000);
    text[22] = 'N';
    text[23] = 'E';
    return text;
}

std::vector<PlaybackFrame> MakePlaybackRecording(const VideoTrack& video, const AudioTrack* audio, uint64_t base,
                                                 int durationMs, int positionsEveryMs)
{
    std::vector<PlaybackFrame> frames;
    if (video.pictures.empty() || durationMs <= 0)
        return frames;
    const uint64_t durationUs = static_cast<uint64_t>(durationMs) * 1000;
    const uint64_t audioUs =
        audio != nullptr && !audio->frames.empty() ? static_cast<uint64_t>(audio->frameDuration.count()) : 0;
    uint64_t nextAudio = 0;
    size_t audioIndex = 0;
    // A duration of 100 ms gives pictures at 0, 40 and 80 ms; the modulo starts the track again
    // when it runs out.
    for (uint64_t at = 0, i = 0; at < durationUs; at += kPlaybackPictureUs, ++i) {
        const VideoPicture& picture = video.pictures[i % video.pictures.size()];
        PlaybackFrame frame;
        frame.tag = picture.key ? kTagKeyVideo : kTagVideo;
        frame.stamp = base + at;
        frame.data = PlaybackAnnexB(picture);
        frames.push_back(std::move(frame));
        // The first picture at or after each multiple of the interval brings a position. With 100
        // ms these are the pictures at 0, 120, 200 and 320 ms, with indexes 0 to 3.
        if (positionsEveryMs > 0 && at % (static_cast<uint64_t>(positionsEveryMs) * 1000) < kPlaybackPictureUs) {
            PlaybackFrame position;
            position.tag = kTagData;
            position.stamp = base + at;
            position.data = PlaybackPositionText(static_cast<uint32_t>(at / (static_cast<uint64_t>(positionsEveryMs) * 1000)));
            frames.push_back(std::move(position));
        }
        // Sounds that fall before the next picture go in here, which keeps the stamps in order.
        // With 20 ms audio frames two follow each picture. An audioUs of 0 must skip the loop,
        // since nextAudio would not advance.
        while (audioUs > 0 && nextAudio < at + kPlaybackPictureUs && nextAudio < durationUs) {
            PlaybackFrame sound;
            sound.tag = kTagAudio;
            sound.stamp = base + nextAudio;
            sound.data = audio->frames[audioIndex++ % audio->frames.size()];
            frames.push_back(std::move(sound));
            nextAudio += audioUs;
        }
    }
    return frames;
}

// The scan stops at the first later stamp, so unsorted frames would hide key pictures. An empty
// list gives 0 too, so check for that before indexing.
size_t PlaybackKeyAtOrBefore(const std::vector<PlaybackFrame>& frames, uint64_t stamp)
{
    size_t found = 0;
    for (size_t i = 0; i < frames.size() && frames[i].stamp <= stamp; ++i)
        if (frames[i].tag == kTagKeyVideo)
            found = i;
    return found;
}

std::vector<uint8_t> MakePlaybackDataFrame(uint32_t tag, uint64_t stamp, const std::vector<uint8_t>& data,
                                           uint32_t lengthWord)
{
    _tagPlayDataHead head{};
    head.uiTag = tag;
    // The length word goes in as given and is not compared with the data size.
    head.uiLength = lengthWord;
    head.u64Stamp = stamp;
    std::vector<uint8_t> payload(sizeof(head));
    std::memcpy(payload.data(), &head, sizeof(head));
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

std::vector<uint8_t> MakePlaybackInfo(uint64_t first, uint32_t word52)
{
    _tagPlayFileInfo info{};
    info.uiInfo8 = 1;
    info.u64FirstStamp = first;
    info.uiAttr36 = 320;
    info.uiAttr40 = 240;
    info.uiAttr44 = 25;
    info.uiAttr48 = 1;
    info.uiAttr52 = word52;
    info.uiAttr56 = 0x264;
    info.ucAttr60 = 7;
    std::vector<uint8_t> out(sizeof(info));
    std::memcpy(out.data(), &info, sizeof(info));
    return out;
}

} // namespace sim
