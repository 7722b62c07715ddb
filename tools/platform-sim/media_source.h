#pragma once
// The test media the media server streams: video elementary streams cut into
// pictures of NAL units, audio files cut into frames, each file loaded once.
#include "components/libplaycore/playcore.h"
#include "tools/platform-sim/media_server.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// One picture: its NAL units without start codes, parameter sets and SEI
// first, in file order.
struct VideoPicture {
    std::vector<std::vector<uint8_t>> nals;
    bool key = false;
};

struct VideoTrack {
    VideoCodec codec = VideoCodec::H264;
    std::vector<VideoPicture> pictures;
    int width = 0;
    int height = 0;
    int frameRate = 25;
};

struct AudioTrack {
    AudioCodec codec = AudioCodec::G711A;
    std::vector<std::vector<uint8_t>> frames;   // each as the player decodes it
    std::chrono::microseconds frameDuration{40000};
};

// NAL unit type of a unit's first header byte.
int NalType(uint8_t firstByte, bool h265);
bool IsParameterSetOrSei(int nalType, bool h265);

// Cuts an Annex-B stream into pictures: a new picture starts at a parameter
// set or SEI after a slice, or at the first slice of a picture after a slice.
std::vector<VideoPicture> SplitPictures(const std::vector<uint8_t>& stream, bool h265);
// Cuts ADTS data into whole frames (header included); stops at the first
// byte that does not start a whole frame.
std::vector<std::vector<uint8_t>> SplitAdtsFrames(const std::vector<uint8_t>& data);

// The player library's codec number and 16-byte audio head of a codec.
int PlaycoreAudioCodec(AudioCodec codec);
PLAYCORE_AUDIO_HEAD MakeAudioHead(AudioCodec codec);

// File names in the media folder.
std::string DefaultVideoFile(VideoCodec codec);
std::string AudioFile(AudioCodec codec);
// The JPEG that snapshots answer with.
constexpr const char* kSnapshotPictureFile = "snap_320x240.jpg";

// Loads files of one folder on first use and keeps them; thread-safe. A file
// that is missing or holds nothing usable gives an empty track.
class MediaLibrary {
public:
    explicit MediaLibrary(std::string folder);

    std::shared_ptr<const VideoTrack> Video(VideoCodec codec, const std::string& file = {});
    std::shared_ptr<const AudioTrack> Audio(AudioCodec codec);
    // A whole file (a still picture); empty when missing.
    std::shared_ptr<const std::vector<uint8_t>> File(const std::string& name);

private:
    std::string m_folder;
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<const VideoTrack>> m_video;
    std::map<int, std::shared_ptr<const AudioTrack>> m_audio;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> m_files;
};

} // namespace sim
