// The front with the program folder's real player library: H.264 and H.265
// streams fed frame by frame come back as the pictures libavcodec makes of them.
#include "libframedec/tests/framedec_fixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "testsupport/media_units.h"
#include "testsupport/reference_decode.h"

namespace {

// These tests run the front against the player library in the program folder instead of the fake.
// A media file is split into access units and each is fed through the AVDEC calls with its frame
// code and time stamp. OnPicture collects a luma checksum per decoded picture in a Pictures
// object, which the test polls until enough have arrived. The list must then equal the checksums
// of a reference decode of the same file.
const char kProgramPlayCore[] = PROGRAM_DIR "/plugin/VORU/libplaycore.so";

// True when the library at path exports the entry.
bool Exports(const char* path, const char* entry)
{
    // Unlike IsLoaded, this may load the library itself, so its reference is dropped again below.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const bool found = dlsym(handle, entry) != nullptr;
    dlclose(handle);
    return found;
}

// The Y-plane checksum of every picture, in order, and the picture size.
struct Pictures {
    // Guards the fields while pictures are being delivered, because the test polls Count() at the
    // same time.
    std::mutex lock;
    std::vector<uint64_t> sums;
    int width = 0;
    int height = 0;
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sums.size();
    }
};

void OnPicture(const uint8_t* y, const uint8_t*, const uint8_t*, int strideY, int, int width, int height, uint32_t,
               uint32_t, int, void* user)
{
    auto* pictures = static_cast<Pictures*>(user);
    std::lock_guard<std::mutex> guard(pictures->lock);
    pictures->width = width;
    pictures->height = height;
    // Only luma is compared. The stride goes along with the visible size because a row in memory
    // may be longer than the picture is wide.
    pictures->sums.push_back(media::PlaneChecksum(y, strideY, width, height));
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

TEST_F(RealPlayCoreTest, DecodesH264AndH265StreamsFedFrameByFrameExactly)
{
    if (!Exports(kProgramPlayCore, "PLAYCORE_InputFrameData"))
        GTEST_SKIP() << "the program folder's libplaycore.so does not export PLAYCORE_InputFrameData yet";
    ASSERT_NE(AVDEC_Initialize(0), nullptr);

    for (const bool h265 : {false, true}) {
        const std::string path = h265 ? TEST_MEDIA_DIR "/h265_320x240_50f.h265" : TEST_MEDIA_DIR "/h264_320x240_50f.h264";
        SCOPED_TRACE(path);
        const std::vector<media::AccessUnit> units = media::SplitAccessUnits(media::ReadFileBytes(path), h265);
        ASSERT_EQ(units.size(), 50u);
        // The key units at 0 and 25 matter below, where the key flag picks the tag for each frame.
        ASSERT_TRUE(units[0].key);
        ASSERT_TRUE(units[25].key);
        const std::vector<uint64_t> reference = media::ReferenceLumaChecksums(path, h265);
        ASSERT_EQ(reference.size(), 50u);

        AVDEC_HANDLE player = nullptr;
        ASSERT_EQ(AVDEC_OpenPlayHandle(nullptr, &player), 0);
        ASSERT_EQ(AVDEC_OpenStream(player, nullptr, 0, 2097152, PLAYCORE_STREAM_REALTIME), 0);
        Pictures pictures;
        // Set before the first frame goes in, so that no picture is missed.
        ASSERT_EQ(AVDEC_SetDecCallBack(player, &pictures, OnPicture), 0);

        uint32_t frameCode = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            ASSERT_EQ(AVDEC_GetFrmType(nullptr, units[i].key ? 0x63643000 : 0x63643100, &frameCode), 0);
            // One second is 1,000,000 microseconds, and divided by 25 that is 40,000 per frame;
            // the last frame, 49, gets 1,960,000.
            const uint32_t stamp = static_cast<uint32_t>(i * 40000); // microseconds at 25 frames/s
            ASSERT_EQ(AVDEC_InputFrameData(player, units[i].data.data(), static_cast<int>(units[i].data.size()),
                                           frameCode, stamp, 0),
                      0)
                << "frame " << i;
        }

        // Pictures may arrive after the input calls return. Running out of time is not reported
        // here; the comparison below then fails on the missing pictures.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pictures.Count() < reference.size() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The stream is closed before the size and sums are read without the lock, and before
        // pictures, whose address the callback holds, goes out of scope.
        EXPECT_EQ(AVDEC_CloseStream(player), 0);
        EXPECT_EQ(AVDEC_ClosePlayHandle(player), 0);
        EXPECT_EQ(pictures.width, 320);
        EXPECT_EQ(pictures.height, 240);
        // Comparing the lists checks number, order and content together.
        EXPECT_EQ(pictures.sums, reference) << "every picture equals a plain libavcodec decode";
    }
}

} // namespace
