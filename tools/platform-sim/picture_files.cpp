/*
 * Builds the list of pictures a device holds for a day, with names, times, offsets and bytes that
 * agree with each other. DefaultPictures formats the names, fills a recording for each picture and
 * gives it a tagged copy of the test JPEG, or just a size when there is none. ParsePictureName
 * reads back what the two name functions write, so the formats must change together. The loaded
 * JPEG is cached for the whole process behind a lock.
 */
#include "tools/platform-sim/picture_files.h"

#include "tools/platform-sim/media_source.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace sim {

namespace {

constexpr int kStandalonePictureSecond = 8 * 3600 + 30 * 60;
constexpr int kMergedPictureSecond = 9 * 3600;
constexpr int kMergedPictureStep = 10;
constexpr size_t kGeneratedPictureBytes = 4096;

SimRecording PictureRecording(const std::string& name, int year, int month, int day, int second, int channel)
{
    SimRecording r;
    r.name = name;
    r.channel = channel;
    r.year = year;
    r.month = month;
    r.day = day;
    r.begin = second;
    // A picture is a moment, so it begins and ends in the same second.
    r.end = second;
    r.type = 1;
    r.location = 2; // a storage server's pictures
    return r;
}

// With a JPEG the recording owns its own tagged copy; without one only a size is set and the
// container stays unset.
void SetPictureBytes(SimRecording& r, const std::shared_ptr<const std::vector<uint8_t>>& jpeg, const std::string& tag)
{
    if (jpeg == nullptr || jpeg->empty()) {
        r.size = kGeneratedPictureBytes;
        return;
    }
    r.container = std::make_shared<const std::vector<uint8_t>>(TagPicture(*jpeg, tag));
}

} // namespace

std::shared_ptr<const std::vector<uint8_t>> TestPictureJpeg(const std::string& mediaFolder)
{
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> loaded;
    // Held during the load too, so two callers asking for the same folder at once read the file
    // only once.
    std::lock_guard<std::mutex> guard(lock);
    const auto it = loaded.find(mediaFolder);
    if (it != loaded.end())
        return it->second;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    if (!mediaFolder.empty()) {
        MediaLibrary library(mediaFolder);
        bytes = library.File(kSnapshotPictureFile);
        if (bytes != nullptr && bytes->empty())
            bytes = nullptr;
    }
    // A missing picture is remembered as null as well, so a file added to the folder later is not
    // noticed by this process.
    loaded.emplace(mediaFolder, bytes);
    return bytes;
}

std::vector<uint8_t> TagPicture(const std::vector<uint8_t>& jpeg, const std::string& tag)
{
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return jpeg;
    // The segment's length field has 16 bits and counts its own two bytes, which leaves at most
    // 65533 for the text; a longer tag is cut.
    const size_t text = std::min<size_t>(tag.size(), 0xFFFF - 2);
    const size_t segment = text + 2;
    std::vector<uint8_t> out;
    out.reserve(jpeg.size() + segment + 2);
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
    out.push_back(0xFF);
    out.push_back(0xFE); // comment
    // High byte first: a tag of 300 bytes makes a segment length of 302, written as 01 2E.
    out.push_back(static_cast<uint8_t>(segment >> 8));
    out.push_back(static_cast<uint8_t>(segment & 0xFF));
    out.insert(out.end(), tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(text));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::string StandalonePictureName(const std::string& devId, int year, int month, int day, int second, int channel)
{
    char name[160];
    // Second 30601 becomes 083001: 30601 / 3600 is 8, 510 % 60 is 30 and 30601 % 60 is 1.
    std::snprintf(name, sizeof(name), "/picture/%s/%04d%02d%02d-%02d%02d%02d-ch%d.picfile", devId.c_str(), year,
                  month, day, second / 3600, second / 60 % 60, second % 60, channel);
    return name;
}

std::string MergedPictureName(const std::string& devId, int year, int month, int day, int channel)
{
    char name[160];
    std::snprintf(name, sizeof(name), "/picture/%s/%04d%02d%02d-ch%d-meger.jpg", devId.c_str(), year, month, day,
                  channel);
    return name;
}

// The output values may already be overwritten when this returns false, so callers must use them
// only after true.
bool ParsePictureName(const std::string& name, int& year, int& month, int& day, int& channel)
{
    if (name.rfind("/picture/", 0) != 0)
        return false;
    const size_t slash = name.rfind('/');
    const char* last = name.c_str() + slash + 1;
    int second = 0, hour = 0, minute = 0, consumed = 0;
    // The seven numbers are counted before the ending is compared, so the count alone would accept
    // a wrong ending. The consumed length is stored only once the ending matched, and the zero
    // expected at that position rules out trailing text.
    if (std::sscanf(last, "%4d%2d%2d-%2d%2d%2d-ch%d.picfile%n", &year, &month, &day, &hour, &minute, &second,
                    &channel, &consumed) == 7 &&
        last[consumed] == '\0')
        return true;
    // Cleared so that a length left by the first pattern cannot count for the second.
    consumed = 0;
    return std::sscanf(last, "%4d%2d%2d-ch%d-meger.jpg%n", &year, &month, &day, &channel, &consumed) == 4 &&
           last[consumed] == '\0';
}

std::vector<SimRecording> DefaultPictures(const std::string& devId, int year, int month, int day, int channel,
                                          const std::shared_ptr<const std::vector<uint8_t>>& jpeg)
{
    std::vector<SimRecording> out;
    std::vector<int> channels;
    // Every negative channel means both default channels, not just -1.
    if (channel < 0)
        channels = {0, 1};
    else
        channels = {channel};
    for (int c : channels) {
        const int second = kStandalonePictureSecond + c;
        SimRecording alone = PictureRecording(StandalonePictureName(devId, year, month, day, second, c), year, month,
                                              day, second, c);
        SetPictureBytes(alone, jpeg, alone.name);
        out.push_back(std::move(alone));
        const std::string merged = MergedPictureName(devId, year, month, day, c);
        // Each part starts where the previous one ended, after the head. With parts of 4096 bytes
        // the offsets are 64, 4160 and 8256.
        int32_t offset = kMergedPictureHead;
        for (int i = 0; i < kMergedPictureCount; ++i) {
            SimRecording part = PictureRecording(merged, year, month, day,
                                                 kMergedPictureSecond + i * kMergedPictureStep, c);
            part.baseOffset = offset;
            // The parts share one name, so the offset in the tag is what makes their bytes differ.
            SetPictureBytes(part, jpeg, merged + "#" + std::to_string(offset));
            offset += static_cast<int32_t>(part.Size());
            out.push_back(std::move(part));
        }
    }
    return out;
}

} // namespace sim
