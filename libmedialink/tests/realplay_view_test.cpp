// Live video into a decoder view: pictures reach the render target and a
// JPEG capture writes a real picture file.
#include "libmedialink/tests/realplay_fixture.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <condition_variable>

using namespace realplay_test;

namespace {

// Counts the pictures the player presents.
class RealPlayCountingTarget : public PLAYCORE_RenderTarget {
public:
    // Keeps just the count and the latest size, not the picture. The lock is needed because the
    // test reads these values while the player may be presenting.
    void Present(const PLAYCORE_PICTURE& picture) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_presents;
        m_width = picture.width;
        m_height = picture.height;
    }
    bool WaitPresents(int count)
    {
        // The lock is taken anew for each check and released in between, so Present is not held up
        // while the test waits.
        return Eventually([&] {
            std::lock_guard<std::mutex> guard(m_mutex);
            return m_presents >= count;
        });
    }
    std::pair<int, int> Size()
    {
        // One lock covers both values, so width and height belong to the same picture.
        std::lock_guard<std::mutex> guard(m_mutex);
        return {m_width, m_height};
    }

private:
    std::mutex m_mutex;
    int m_presents = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

class RealPlayView : public RealPlayFixture {};

TEST_F(RealPlayView, DecodesIntoTheTargetAndCapturesAJpeg)
{
    // The player draws into this object, so it has to outlive the view; the session is stopped
    // before the test ends.
    RealPlayCountingTarget target;
    Open("dev1", 0, 1);
    EXPECT_EQ(MEDIALINK_GetDivPlay(m_handle, 0, 0), 1) << "no view yet";
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, &target, 0), 0);
    EXPECT_EQ(MEDIALINK_GetDivPlay(m_handle, 0, 0), 0);
    // Until a picture has been presented the size reads 0 by 0, so the wait comes before the size
    // check and the capture.
    ASSERT_TRUE(target.WaitPresents(5));
    EXPECT_EQ(target.Size(), (std::pair<int, int>{320, 240}));

    TempFolder folder;
    const std::string path = folder.File("live.jpg");
    ASSERT_EQ(MEDIALINK_CaptureJPEG(m_handle, path.c_str()), 0);
    const std::string jpeg = ReadFileBytes(path);
    // Also keeps size() - 2 below from wrapping around on an empty file.
    ASSERT_GT(jpeg.size(), 100u);
    // FF D8 opens a JPEG and FF D9 closes it, so the two checks together show that the file was
    // written to its end.
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");

    ASSERT_EQ(MEDIALINK_StopRealPlay(m_handle), 0);
    EXPECT_EQ(MEDIALINK_GetDivPlay(m_handle, 0, 0), 1) << "the view closed with the session";
}
