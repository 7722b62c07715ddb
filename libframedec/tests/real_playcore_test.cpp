// The front with the program folder's real player library: an H.264 stream
// fed frame by frame comes back as decoded pictures.
#include "libframedec/tests/framedec_fixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

const char kProgramPlayCore[] = PROGRAM_DIR "/plugin/VORU/libplaycore.so";

// True when the library at path exports the entry.
bool Exports(const char* path, const char* entry)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool found = dlsym(handle, entry) != nullptr;
    dlclose(handle);
    return found;
}

struct AccessUnit {
    size_t offset;
    size_t length;
    bool key;
};

// Splits an Annex B H.264 stream into access units: parameter sets, SEI and
// delimiters open a new unit after a picture, and so does a slice whose
// first_mb_in_slice is 0.
std::vector<AccessUnit> SplitAccessUnits(const std::vector<uint8_t>& data)
{
    std::vector<size_t> starts; // offsets of start codes
    for (size_t i = 0; i + 3 <= data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            starts.push_back(i > 0 && data[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    }
    std::vector<AccessUnit> units;
    bool open = false;
    bool hasPicture = false;
    for (size_t n = 0; n < starts.size(); ++n) {
        size_t header = starts[n] + (data[starts[n] + 2] == 1 ? 3 : 4);
        if (header >= data.size())
            break;
        const int type = data[header] & 0x1F;
        const bool slice = type == 1 || type == 5;
        const bool firstSlice = slice && header + 1 < data.size() && (data[header + 1] & 0x80);
        const bool opensUnit = (!slice && (type == 6 || type == 7 || type == 8 || type == 9)) || firstSlice;
        if (!open || (opensUnit && hasPicture)) {
            units.push_back({starts[n], 0, false});
            open = true;
            hasPicture = false;
        }
        if (slice)
            hasPicture = true;
        if (type == 5)
            units.back().key = true;
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : data.size();
        units.back().length = end - units.back().offset;
    }
    return units;
}

struct Pictures {
    std::atomic<int> count{0};
    std::atomic<int> width{0};
    std::atomic<int> height{0};
};

void OnPicture(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int width, int height, uint32_t, uint32_t,
               int, void* user)
{
    auto* pictures = static_cast<Pictures*>(user);
    pictures->width = width;
    pictures->height = height;
    ++pictures->count;
}

class RealPlayCoreTest : public FrameDecTest {
protected:
    void SetUp() override
    {
        FrameDecTest::SetUp();
        // The front's own folder is the program folder, as when it is installed.
        FRAMEDEC_SetLoadFolder(PROGRAM_DIR);
    }
};

TEST_F(RealPlayCoreTest, ProgramFolderLibraryIsFound)
{
    ASSERT_NE(AVDEC_Initialize(0), nullptr);
    EXPECT_TRUE(IsLoaded(kProgramPlayCore)) << kProgramPlayCore;
}

TEST_F(RealPlayCoreTest, DecodesAnH264StreamFedFrameByFrame)
{
    if (!Exports(kProgramPlayCore, "PLAYCORE_InputFrameData"))
        GTEST_SKIP() << "the program folder's libplaycore.so does not export PLAYCORE_InputFrameData yet";

    std::ifstream file(TEST_MEDIA_DIR "/h264_320x240_50f.h264", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<AccessUnit> units = SplitAccessUnits(stream);
    ASSERT_EQ(units.size(), 50u);
    ASSERT_TRUE(units[0].key);
    ASSERT_TRUE(units[25].key);

    ASSERT_NE(AVDEC_Initialize(0), nullptr);
    AVDEC_HANDLE player = nullptr;
    ASSERT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 0);
    ASSERT_EQ(AVDEC_OpenStream(player, nullptr, 0, 2097152, PLAYCORE_STREAM_FLUENCY), 0);
    Pictures pictures;
    ASSERT_EQ(AVDEC_SetDecCallBack(player, &pictures, OnPicture), 0);

    uint32_t frameCode = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        ASSERT_EQ(AVDEC_GetFrmType(nullptr, units[i].key ? 0x63643000 : 0x63643100, &frameCode), 0);
        const uint32_t stamp = static_cast<uint32_t>(i * 40000); // microseconds at 25 frames/s
        int answer = PLAYCORE_ERR_FULL;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answer == PLAYCORE_ERR_FULL && std::chrono::steady_clock::now() < giveUp) {
            answer = AVDEC_InputFrameData(player, stream.data() + units[i].offset,
                                          static_cast<int>(units[i].length), frameCode, stamp, 0);
            if (answer == PLAYCORE_ERR_FULL)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(answer, 0) << "frame " << i;
    }

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pictures.count < 50 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A decoder may hold the last picture back until more input comes.
    EXPECT_GE(pictures.count.load(), 49);
    EXPECT_EQ(pictures.width.load(), 320);
    EXPECT_EQ(pictures.height.load(), 240);

    EXPECT_EQ(AVDEC_CloseStream(player), 0);
    EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
}

} // namespace
