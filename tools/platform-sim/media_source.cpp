/*
 * Turns raw media files into pieces that can be sent one at a time: Annex-B video becomes pictures
 * of NAL units, ADTS AAC becomes whole frames, and G.711 or G.726 data becomes 40 ms blocks. A
 * MediaLibrary request looks in a cache under the library's lock; on a miss it loads the file,
 * cuts it and stores the result behind a shared pointer to const, so callers keep reading after
 * the lock is released. The cutting functions hold no state of their own. A file that cannot be
 * opened turns into an empty byte vector, comes out as an empty track, and is cached like any
 * other result, so it is not tried again.
 */
#include "tools/platform-sim/media_source.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace sim {

namespace {

// The H.265 slice types all lie below this number, so it also serves as the upper bound in
// IsSlice.
constexpr int kH265Vps = 32;
constexpr int kH265IdrWithLeading = 19;
constexpr int kH265IdrNoLeading = 20;
constexpr int kAacFrameSamples = 1024;
constexpr int kPcmRate = 8000;
// G.711 and G.726 are cut into 40 ms frames.
constexpr int kShortFrameMs = 40;

// A failed open and an empty file both give an empty vector; callers cannot tell them apart.
std::vector<uint8_t> LoadMediaFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "h264_320x240_50f.h264" → 320, 240; 0, 0 when the name carries no size.
void SizeFromName(const std::string& name, int& width, int& height)
{
    width = 0;
    height = 0;
    const size_t at = name.find('_');
    if (at == std::string::npos)
        return;
    int w = 0;
    int h = 0;
    // Both numbers must be read and be positive before either output is written, so the caller
    // gets a full size or 0, 0. Five characters at most per number keep the values well inside an
    // int.
    if (std::sscanf(name.c_str() + at + 1, "%5dx%5d", &w, &h) == 2 && w > 0 && h > 0) {
        width = w;
        height = h;
    }
}

bool IsSlice(int type, bool h265)
{
    return h265 ? type < kH265Vps : (type >= 1 && type <= 5);
}

// In H.265 the range 16 to 21 covers the BLA, IDR and CRA pictures, where decoding can start; in
// H.264 only the IDR slice, type 5, counts.
bool IsKeySlice(int type, bool h265)
{
    return h265 ? (type >= 16 && type <= 21) : type == 5;
}

// The H.265 suffix SEI, type 40, is left out: it follows the slices of its own picture and must
// not open the next one.
bool StartsPictureOf(int type, bool h265)
{
    // Parameter sets, SEI and delimiters come in front of their picture.
    return h265 ? ((type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44))
                : (type == 6 || type == 7 || type == 8 || type == 9);
}

// Indexes 13 to 15 have no rate in the table and give 0, which Audio takes as "rate unknown".
int AdtsRate(int index)
{
    static constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
    return index >= 0 && index < static_cast<int>(std::size(kRates)) ? kRates[index] : 0;
}

} // namespace

// H.265 keeps the type in the six bits above the lowest one, H.264 in the low five: 0x40 gives 32
// (VPS), 0x67 gives 7 (SPS).
int NalType(uint8_t firstByte, bool h265)
{
    return h265 ? (firstByte >> 1) & 0x3F : firstByte & 0x1F;
}

// Narrower than StartsPictureOf: access unit delimiters (35 and 9) do not count here.
bool IsParameterSetOrSei(int nalType, bool h265)
{
    return h265 ? (nalType == 32 || nalType == 33 || nalType == 34 || nalType == 39)
                : (nalType == 6 || nalType == 7 || nalType == 8);
}

// Works in two passes: the first finds the bounds of the units, the second groups them into
// pictures. The units SPS, PPS, IDR, P, P give three pictures: the first holds SPS, PPS and IDR,
// the others one slice each.
std::vector<VideoPicture> SplitPictures(const std::vector<uint8_t>& stream, bool h265)
{
    // Start and end of every NAL unit, without start codes and trailing zeros.
    std::vector<std::pair<size_t, size_t>> units;
    size_t begin = 0;
    bool inUnit = false;
    // Written as i + 2 < size because size - 2 would wrap around for a stream shorter than two
    // bytes.
    for (size_t i = 0; i + 2 < stream.size(); ++i) {
        if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1)
            continue;
        if (inUnit)
            units.emplace_back(begin, i);
        begin = i + 3;
        inUnit = true;
        // With the loop's own ++i the search goes on at the first byte after the start code.
        i += 2;
    }
    if (inUnit)
        units.emplace_back(begin, stream.size());

    std::vector<VideoPicture> pictures;
    VideoPicture current;
    bool haveSlice = false;
    const size_t headerBytes = h265 ? 2 : 1;
    for (auto [start, end] : units) {
        // A four-byte start code is found at its second zero, so its first zero ends up at the
        // tail of the unit before. Cutting zeros loses no data, since a NAL unit cannot end in a
        // zero byte.
        while (end > start && stream[end - 1] == 0)
            --end;
        if (end - start < headerBytes)
            continue;
        const int type = NalType(stream[start], h265);
        const bool slice = IsSlice(type, h265);
        // The top bit after the header is set for the first slice of a picture: in H.265 it is a
        // flag, in H.264 it is the one-bit code for macroblock 0. Further slices of the same
        // picture have it clear and stay together.
        const bool firstSlice = slice && end - start > headerBytes && (stream[start + headerBytes] & 0x80) != 0;
        // Without haveSlice, each of several parameter sets in a row would close a picture that
        // has no slice yet.
        if (haveSlice && (StartsPictureOf(type, h265) || firstSlice)) {
            pictures.push_back(std::move(current));
            current = VideoPicture();
            haveSlice = false;
        }
        // The unit is copied, so the header change below leaves the input alone; there 0x28 (type
        // 20) becomes 0x26 (type 19).
        std::vector<uint8_t> nal(stream.begin() + static_cast<std::ptrdiff_t>(start),
                                 stream.begin() + static_cast<std::ptrdiff_t>(end));
        // Devices mark their IDR pictures as IDR with leading pictures, the
        // type the client waits for; the encoder writes the same picture as
        // IDR without leading pictures, so only the header type changes.
        if (h265 && type == kH265IdrNoLeading)
            nal[0] = static_cast<uint8_t>((nal[0] & 0x81) | (kH265IdrWithLeading << 1));
        current.nals.push_back(std::move(nal));
        if (slice) {
            haveSlice = true;
            current.key = current.key || IsKeySlice(type, h265);
        }
    }
    // Parameter sets left at the end with no slice after them are dropped.
    if (haveSlice)
        pictures.push_back(std::move(current));
    return pictures;
}

std::vector<std::vector<uint8_t>> SplitAdtsFrames(const std::vector<uint8_t>& data)
{
    constexpr size_t kHeader = 7;
    std::vector<std::vector<uint8_t>> frames;
    size_t at = 0;
    while (at + kHeader <= data.size()) {
        const uint8_t* h = data.data() + at;
        if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0)
            break;
        const size_t header = (h[1] & 0x01) != 0 ? kHeader : kHeader + 2;   // with a CRC
        // The 13-bit length spans three bytes and counts the header too: low bits 0 in h[3], 0x20
        // in h[4] and 0x60 in h[5] give 256 + 3 = 259 bytes.
        const size_t length = (static_cast<size_t>(h[3] & 0x03) << 11) | (static_cast<size_t>(h[4]) << 3) |
                              (static_cast<size_t>(h[5]) >> 5);
        // Refusing a length below the header size also makes sure that the loop moves forward.
        if (length < header || length > data.size() - at)
            break;
        frames.emplace_back(h, h + length);
        at += length;
    }
    return frames;
}

int PlaycoreAudioCodec(AudioCodec codec)
{
    switch (codec) {
    case AudioCodec::G711A: return PLAYCORE_AUDIO_G711A;
    case AudioCodec::G711U: return PLAYCORE_AUDIO_G711U;
    case AudioCodec::G726: return PLAYCORE_AUDIO_G726;
    case AudioCodec::AAC: return PLAYCORE_AUDIO_AAC;
    }
    return PLAYCORE_AUDIO_G711A;
}

PLAYCORE_AUDIO_HEAD MakeAudioHead(AudioCodec codec)
{
    PLAYCORE_AUDIO_HEAD head{};
    head.uiMagic = PLAYCORE_AUDIO_MAGIC;
    head.uiCodec = static_cast<uint32_t>(PlaycoreAudioCodec(codec));
    head.uiSampleRate = kPcmRate;
    head.usChannels = 1;
    head.usBits = 16;
    return head;
}

std::string DefaultVideoFile(VideoCodec codec)
{
    // The H.265 file has closed groups of pictures: every key picture is an IDR.
    return codec == VideoCodec::H265 ? "h265_idr_320x240_50f.h265" : "h264_320x240_50f.h264";
}

std::string AudioFile(AudioCodec codec)
{
    switch (codec) {
    case AudioCodec::G711A: return "tone_8k_2s.alaw";
    case AudioCodec::G711U: return "tone_8k_2s.ulaw";
    case AudioCodec::G726: return "tone_8k_2s.g726";
    case AudioCodec::AAC: return "tone_8k_2s.aac";
    }
    return "tone_8k_2s.alaw";
}

// An empty folder stays empty, so names are then relative to the working directory and not to the
// root.
MediaLibrary::MediaLibrary(std::string folder) : m_folder(std::move(folder))
{
    if (!m_folder.empty() && m_folder.back() != '/')
        m_folder += '/';
}

// The lock is held during loading too, so two callers asking for the same new track load it once
// and the second waits.
std::shared_ptr<const VideoTrack> MediaLibrary::Video(VideoCodec codec, const std::string& file)
{
    const std::string name = file.empty() ? DefaultVideoFile(codec) : file;
    std::lock_guard<std::mutex> guard(m_lock);
    // The codec is part of the key because the same bytes are cut differently as H.264 and as
    // H.265.
    const std::string key = name + (codec == VideoCodec::H265 ? "#5" : "#4");
    if (auto it = m_video.find(key); it != m_video.end())
        return it->second;
    auto track = std::make_shared<VideoTrack>();
    track->codec = codec;
    track->pictures = SplitPictures(LoadMediaFile(m_folder + name), codec == VideoCodec::H265);
    SizeFromName(name, track->width, track->height);
    m_video[key] = track;
    return track;
}

std::shared_ptr<const AudioTrack> MediaLibrary::Audio(AudioCodec codec)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto it = m_audio.find(static_cast<int>(codec)); it != m_audio.end())
        return it->second;
    auto track = std::make_shared<AudioTrack>();
    track->codec = codec;
    const std::vector<uint8_t> data = LoadMediaFile(m_folder + AudioFile(codec));
    if (codec == AudioCodec::AAC) {
        track->frames = SplitAdtsFrames(data);
        // The rate of the first frame stands for the whole track: a third byte of 0x6C gives index
        // 11, 8000 Hz, and 1024 samples then last 128000 microseconds. The same duration is used
        // when there is no frame or no known rate.
        const int rate = track->frames.empty() ? 0 : AdtsRate((track->frames.front()[2] >> 2) & 0x0F);
        track->frameDuration = std::chrono::microseconds(rate > 0 ? kAacFrameSamples * 1000000LL / rate
                                                                  : kAacFrameSamples * 1000000LL / kPcmRate);
    } else {
        // G.711: one byte a sample; G.726 at 32 kbit/s: half a byte.
        const size_t samples = kPcmRate * kShortFrameMs / 1000;
        // 8000 samples a second for 40 ms are 320 samples: 320 bytes of G.711 or 160 bytes of
        // G.726.
        const size_t bytes = codec == AudioCodec::G726 ? samples / 2 : samples;
        // A rest shorter than one frame at the end of the file is left out.
        for (size_t at = 0; at + bytes <= data.size(); at += bytes)
            track->frames.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                                       data.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        track->frameDuration = std::chrono::milliseconds(kShortFrameMs);
    }
    m_audio[static_cast<int>(codec)] = track;
    return track;
}

std::shared_ptr<const std::vector<uint8_t>> MediaLibrary::File(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto it = m_files.find(name); it != m_files.end())
        return it->second;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(LoadMediaFile(m_folder + name));
    m_files[name] = bytes;
    return bytes;
}

} // namespace sim
