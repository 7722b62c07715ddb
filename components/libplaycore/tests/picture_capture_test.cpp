// Pictures saved as JPEG and BMP files, read back.
#include "components/libplaycore/player/headless_target.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/video_test_util.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace videotest;

namespace {

// Full-range luma of a limited-range (video) sample.
double FullRange(double y)
{
    // Limited range puts black at 16 and white at 235, so 16 maps to 0 and 235 to 219 * 255 / 219
    // = 255. Nothing is clamped: a sample below 16 gives a negative value.
    return (y - 16.0) * 255.0 / 219.0;
}

double MeanRow(const std::vector<uint8_t>& plane, int width, int row)
{
    // The row starts at row * width, so the plane must be packed; a plane with padded lines would
    // drift further off with each row.
    double sum = 0;
    for (int x = 0; x < width; ++x)
        sum += plane[static_cast<size_t>(row) * width + x];
    return sum / width;
}

// A BMP file as ReadBmp finds it. The sizes stay 0 when the file is missing its signature or is
// too short, so a test has to assert them before it calls MeanLuma, which indexes the bytes
// unchecked.
struct Bmp {
    int width = 0;
    int height = 0;
    int bits = 0;
    uint32_t fileSize = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
    // Luma of a picture row (0 = top) from the stored bottom-up rows.
    double MeanLuma(int row) const
    {
        // Stored lines are padded to a multiple of four bytes: 320 pixels take 960 and need no
        // padding, 321 pixels take 963 and occupy 964.
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
        const uint8_t* line = bytes.data() + offset + stride * static_cast<size_t>(height - 1 - row);
        double sum = 0;
        // The bytes of a pixel lie in the order blue, green, red, which is why the smallest weight
        // comes first.
        for (int x = 0; x < width; ++x)
            sum += 0.114 * line[x * 3] + 0.587 * line[x * 3 + 1] + 0.299 * line[x * 3 + 2];
        return sum / width;
    }
};

Bmp ReadBmp(const std::string& path)
{
    Bmp bmp;
    bmp.bytes = ReadFileBytes(path);
    // The two headers take 14 + 40 bytes. With that size checked, the fixed positions below can be
    // read; the furthest of them ends at byte 29.
    if (bmp.bytes.size() < 54 || bmp.bytes[0] != 'B' || bmp.bytes[1] != 'M')
        return bmp;
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    // The fields sit at unaligned positions such as 2 and 10, hence memcpy. The values come out
    // right on a little-endian host, the byte order of the format.
    std::memcpy(&bmp.fileSize, &bmp.bytes[2], 4);
    std::memcpy(&bmp.offset, &bmp.bytes[10], 4);
    std::memcpy(&width, &bmp.bytes[18], 4);
    // Read as signed, because a negative height marks a top-down picture. Such a file would then
    // fail the test's check for 240.
    std::memcpy(&height, &bmp.bytes[22], 4);
    std::memcpy(&bits, &bmp.bytes[28], 2);
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    return bmp;
}

// Decodes a JPEG file; the Y plane packed, width and height.
std::vector<uint8_t> DecodeJpeg(const std::string& path, int& width, int& height)
{
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::vector<uint8_t> luma;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    playcore::CodecContextPtr context(avcodec_alloc_context3(codec));
    playcore::PacketPtr packet(av_packet_alloc());
    playcore::FramePtr frame(av_frame_alloc());
    // libavcodec may read beyond the end of a packet, so zeroed padding has to follow the data.
    // The packet size below leaves the padding out.
    bytes.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = bytes.data();
    packet->size = static_cast<int>(bytes.size() - AV_INPUT_BUFFER_PADDING_SIZE);
    // If a step fails, the plane stays empty and width and height keep the caller's values, so
    // callers start them at 0.
    if (avcodec_open2(context.get(), codec, nullptr) == 0 && avcodec_send_packet(context.get(), packet.get()) == 0 &&
        avcodec_receive_frame(context.get(), frame.get()) == 0) {
        width = frame->width;
        height = frame->height;
        // A decoded line can be longer in memory than the picture is wide. Copying row by row
        // drops the rest and gives the packed plane that MeanRow needs.
        for (int row = 0; row < height; ++row)
            luma.insert(luma.end(), frame->data[0] + row * frame->linesize[0],
                        frame->data[0] + row * frame->linesize[0] + width);
    }
    return luma;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PLAYCORE_OpenPlayHandle(&m_player), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, &m_target), PLAYCORE_OK);
        ASSERT_FALSE(m_folder.Path().empty());
    }
    // Runs before the members are destroyed, so the player is closed while its target still
    // exists.
    void TearDown() override { PLAYCORE_ClosePlayHandle(m_player); }

    // Plays the first frames of a file; the picture shown last.
    playcore::HeadlessTarget::Shown ShowFrames(const char* name, size_t count)
    {
        const std::vector<AccessUnit> units = MediaUnits(name);
        EXPECT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
        // The target counts presents over its whole life, so this wait fits one call per test.
        EXPECT_TRUE(m_target.WaitPresents(static_cast<int>(count), 10000));
        return m_target.Last();
    }

    PLAYCORE_HANDLE m_player = nullptr;
    playcore::HeadlessTarget m_target;
    TempFolder m_folder;
};

TEST_F(CaptureTest, NothingToCaptureBeforeTheFirstPicture)
{
    EXPECT_EQ(PLAYCORE_CaptureBMP(m_player, m_folder.File("a.bmp").c_str()), PLAYCORE_ERR_NO_PICTURE);
    EXPECT_EQ(PLAYCORE_CaptureJPEG(m_player, m_folder.File("a.jpg").c_str()), PLAYCORE_ERR_NO_PICTURE);
    // The missing path is reported ahead of the missing picture.
    EXPECT_EQ(PLAYCORE_CaptureJPEG(m_player, nullptr), PLAYCORE_ERR_PARAM);
    EXPECT_TRUE(m_folder.Entries().empty());
}

// The two planes use different scales: the JPEG is full range, the shown picture limited range. A
// shown mean of 126 is therefore compared as 110 * 255 / 219, about 128.1.
TEST_F(CaptureTest, JpegHoldsTheLastPicture)
{
    const auto shown = ShowFrames("h264_320x240_50f.h264", 10);
    const std::string path = m_folder.File("shot.jpg");
    ASSERT_EQ(PLAYCORE_CaptureJPEG(m_player, path.c_str()), PLAYCORE_OK);
    int width = 0, height = 0;
    const std::vector<uint8_t> luma = DecodeJpeg(path, width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    // Highest quality: every row's mean stays within a level of the picture's.
    for (int row = 0; row < 240; row += 8)
        EXPECT_NEAR(MeanRow(luma, 320, row), FullRange(MeanRow(shown.y, 320, row)), 1.5) << row;
}

TEST_F(CaptureTest, BmpIsTwentyFourBitBottomUp)
{
    const auto shown = ShowFrames("h265_320x240_50f.h265", 5);
    const std::string path = m_folder.File("shot.bmp");
    ASSERT_EQ(PLAYCORE_CaptureBMP(m_player, path.c_str()), PLAYCORE_OK);
    const Bmp bmp = ReadBmp(path);
    ASSERT_EQ(bmp.width, 320);
    ASSERT_EQ(bmp.height, 240); // positive: bottom-up
    EXPECT_EQ(bmp.bits, 24);
    EXPECT_EQ(bmp.offset, 54u);
    // Lines of 960 bytes need no padding, so the file has 54 + 230400 = 230454 bytes.
    EXPECT_EQ(bmp.fileSize, 54u + 320 * 3 * 240);
    ASSERT_EQ(bmp.bytes.size(), bmp.fileSize);
    // The rows next to both edges would expose flipped or shifted lines. The luma is computed back
    // from blue, green and red bytes, and the limit is wider than for JPEG.
    for (int row : {0, 1, 60, 119, 180, 238, 239})
        EXPECT_NEAR(bmp.MeanLuma(row), FullRange(MeanRow(shown.y, 320, row)), 4.0) << row;

    // A picture is there to be saved, so the error can only come from the folder that does not
    // exist.
    EXPECT_EQ(PLAYCORE_CaptureBMP(m_player, m_folder.File("no/such/folder.bmp").c_str()), PLAYCORE_ERR_FILE);
}

TEST_F(CaptureTest, KeyFrameToBmpUsesItsOwnDecoder)
{
    for (const char* name : {"h264_320x240_50f.h264", "h265_320x240_50f.h265"}) {
        const std::vector<AccessUnit> units = MediaUnits(name);
        const std::string path = m_folder.File(std::string(name) + ".bmp");
        // Unit 25 is a key frame and decodes without the units before it. No stream is open on the
        // player at this point.
        ASSERT_EQ(PLAYCORE_IFrameToBMP(m_player, units[25].data.data(), static_cast<int>(units[25].data.size()),
                                       path.c_str()),
                  PLAYCORE_OK)
            << name;
        const Bmp bmp = ReadBmp(path);
        EXPECT_EQ(bmp.width, 320);
        EXPECT_EQ(bmp.height, 240);
        EXPECT_EQ(bmp.bytes.size(), 54u + 320 * 3 * 240);
        // Unit 3 builds on earlier pictures, and the key frame converted just before must not
        // serve as its reference.
        EXPECT_EQ(PLAYCORE_IFrameToBMP(m_player, units[3].data.data(), static_cast<int>(units[3].data.size()),
                                       m_folder.File("p.bmp").c_str()),
                  PLAYCORE_ERR_DECODE);
    }
    // The player itself showed nothing.
    EXPECT_EQ(m_target.Presents(), 0);
    // The converted key frames do not become the player's current picture either.
    EXPECT_EQ(PLAYCORE_CaptureBMP(m_player, m_folder.File("none.bmp").c_str()), PLAYCORE_ERR_NO_PICTURE);
}

} // namespace
