#pragma once
// The pictures the loopback server keeps for devices. A stand-alone picture
// is named "....picfile"; pictures a server keeps together live in one merged
// file named "...meger.jpg", each listed under the merged file's name with
// its position in it as the data offset. The bytes are the test JPEG with a
// comment segment naming the picture, so every picture differs and is still
// a JPEG.
#include "tools/platform-sim/record_files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Bytes before the first picture of a merged file.
constexpr int32_t kMergedPictureHead = 64;
// Pictures in each merged file of the default set.
constexpr int kMergedPictureCount = 3;

// The test JPEG of the media folder, loaded once per folder; null when missing.
std::shared_ptr<const std::vector<uint8_t>> TestPictureJpeg(const std::string& mediaFolder);

// jpeg with a comment segment holding tag after its start marker; jpeg
// itself when it does not start like a JPEG.
std::vector<uint8_t> TagPicture(const std::vector<uint8_t>& jpeg, const std::string& tag);

// "/picture/<dev>/<yyyymmdd>-<hhmmss>-ch<c>.picfile"
std::string StandalonePictureName(const std::string& devId, int year, int month, int day, int second, int channel);
// "/picture/<dev>/<yyyymmdd>-ch<c>-meger.jpg"
std::string MergedPictureName(const std::string& devId, int year, int month, int day, int channel);
// Day and channel of a default picture name; false for any other name.
bool ParsePictureName(const std::string& name, int& year, int& month, int& day, int& channel);

// The default pictures of a device, day and channel (-1: channels 0 and 1):
// per channel one stand-alone picture at 08:30:00 plus the channel's
// seconds, then the kMergedPictureCount pictures of the channel's merged
// file at 09:00:00, 10 s apart. Without a JPEG the bytes are generated.
std::vector<SimRecording> DefaultPictures(const std::string& devId, int year, int month, int day, int channel,
                                          const std::shared_ptr<const std::vector<uint8_t>>& jpeg);

} // namespace sim
