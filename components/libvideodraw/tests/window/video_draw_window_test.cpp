// A player decoding the test video into a real window through the drawing
// surface: the picture reaches the screen boxed, with the display callback's
// overlay, follows a resize (the still picture at once, then the next
// ones), and neither the window nor the target needs the
// other to go first.
#include "base/module_path.h"
#include "components/libplaycore/playcore.h"
#include "components/libvideodraw/video_draw_target.h"
#include "components/libvideodraw/videodraw.h"
#include "controls/dialogs/window_capture.h"
#include "controls/tests/window/event_pump.h"
#include "testsupport/media_units.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

namespace video_draw_window_test {

// The window's background, which the bars round a boxed picture show.
const wxColour kBackground(0x30, 0x40, 0x50);
constexpr unsigned int kYellow = 0x0000FFFF;

std::string ScreenshotFolder()
{
    const std::string folder = GetModuleDir() + "../screenshots/videodraw/";
    std::filesystem::create_directories(folder);
    return folder;
}

bool IsBackground(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == kBackground.Red() && image.GetGreen(x, y) == kBackground.Green() &&
           image.GetBlue(x, y) == kBackground.Blue();
}

// Pixels of column x (or row y) that are not the background.
int PictureInColumn(const wxImage& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        count += IsBackground(image, x, y) ? 0 : 1;
    return count;
}

int PictureInRow(const wxImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
        count += IsBackground(image, x, y) ? 0 : 1;
    return count;
}

// What the display callback saw and drew: a yellow frame round the picture.
struct Overlay {
    std::atomic<int> calls{0};
    std::atomic<int> width{0};

    static void OnDisplay(void* context, int width, int height, long, void* user)
    {
        auto* self = static_cast<Overlay*>(user);
        auto* canvas = static_cast<VIDEODRAW_CANVAS*>(context);
        VIDEODRAW_CanvasRect(canvas, 0, 0, width, height, kYellow, 0);
        VIDEODRAW_CanvasText(canvas, 10, 10, "Video", kYellow);
        self->width = width;
        ++self->calls;
    }
};

class VideoDrawWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_units = media::SplitAccessUnits(media::ReadFileBytes(std::string(TEST_MEDIA_DIR) + "/h264_320x240_50f.h264"),
                                          false);
        ASSERT_EQ(m_units.size(), 50u);
        m_frame = new wxFrame(nullptr, wxID_ANY, "video", wxPoint(10, 10), wxSize(600, 600));
        // A plain window keeps its child's size, where a frame would fill its only child.
        m_host = new wxWindow(m_frame, wxID_ANY);
        m_video = new wxWindow(m_host, wxID_ANY, wxPoint(0, 0), wxSize(480, 180));
        m_video->SetBackgroundColour(kBackground);
        m_frame->Show();
        ASSERT_TRUE(window_test::WaitUntil([&] { return m_video->IsShownOnScreen(); }));
        m_target = std::make_unique<CVideoDrawTarget>(m_video);
        ASSERT_EQ(PLAYCORE_Initialize(), 0);
        ASSERT_EQ(PLAYCORE_OpenPlayHandle(&m_player), 0);
        ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, m_target.get()), 0);
        ASSERT_EQ(PLAYCORE_SetDisplayCallBack(m_player, &m_overlay, &Overlay::OnDisplay), 0);
        ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 2 * 1024 * 1024, PLAYCORE_STREAM_REALTIME), 0);
    }

    void TearDown() override
    {
        ClosePlayer();
        m_target.reset();
        if (m_frame)
            m_frame->Destroy();
        window_test::Pump(20);
    }

    void ClosePlayer()
    {
        if (m_player) {
            EXPECT_EQ(PLAYCORE_SetPlayWnd(m_player, nullptr), 0);
            EXPECT_EQ(PLAYCORE_ClosePlayHandle(m_player), 0);
            m_player = nullptr;
        }
    }

    // Feeds the 50 frames of the test video (from its first key frame),
    // stamped after those fed before.
    void FeedVideo()
    {
        for (const media::AccessUnit& unit : m_units) {
            const uint64_t stamp = 0x180000000ull + static_cast<uint64_t>(m_fed++) * 40000;
            ASSERT_EQ(PLAYCORE_InputFrameData(m_player, unit.data.data(), static_cast<int>(unit.data.size()),
                                              unit.key ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO,
                                              static_cast<uint32_t>(stamp), static_cast<uint32_t>(stamp >> 32)),
                      0);
        }
    }

    wxImage Screen() const { return CaptureWindowImage(m_video); }

    std::vector<media::AccessUnit> m_units;
    wxFrame* m_frame = nullptr;
    wxWindow* m_host = nullptr;
    wxWindow* m_video = nullptr;
    std::unique_ptr<CVideoDrawTarget> m_target;
    PLAYCORE_HANDLE m_player = nullptr;
    Overlay m_overlay;
    size_t m_fed = 0;
};

TEST_F(VideoDrawWindowTest, TheDecodedPictureReachesTheScreenBoxedWithItsOverlay)
{
    EXPECT_FALSE(m_target->HasPicture());
    FeedVideo();
    // 320 x 240 in 480 x 180: a box of 240 x 180 from x = 120.
    wxImage screen;
    ASSERT_TRUE(window_test::WaitUntil([&] {
        screen = Screen();
        return m_target->HasPicture() && screen.IsOk() && screen.GetWidth() == 480 &&
               PictureInColumn(screen, 0) == 0 && PictureInColumn(screen, 240) > 150;
    })) << "no picture on the screen";
    EXPECT_TRUE(m_target->HasPicture());
    EXPECT_GT(m_overlay.calls.load(), 0);
    EXPECT_EQ(m_overlay.width.load(), 320);
    for (int x : {0, 60, 119, 360, 420, 479})
        EXPECT_EQ(PictureInColumn(screen, x), 0) << "bar column " << x;
    for (int x : {121, 180, 300, 358})
        EXPECT_GT(PictureInColumn(screen, x), 150) << "picture column " << x;
    // The overlay's frame is the box's edge, yellow.
    const auto yellow = [&](int x, int y) {
        return screen.GetRed(x, y) > 230 && screen.GetGreen(x, y) > 230 && screen.GetBlue(x, y) < 30;
    };
    EXPECT_TRUE(yellow(120, 90));
    EXPECT_TRUE(yellow(359, 90));
    EXPECT_TRUE(yellow(240, 0));
    EXPECT_TRUE(yellow(240, 179));
    ASSERT_TRUE(screen.SaveFile(ScreenshotFolder() + "boxed_wide.png", wxBITMAP_TYPE_PNG));

    // Made tall, the window boxes the last picture anew at once, and the
    // next pictures are drawn for its size.
    m_video->SetSize(180, 480);
    const auto boxedTall = [&] {
        screen = Screen();
        return screen.IsOk() && screen.GetHeight() == 480 && PictureInRow(screen, 0) == 0 &&
               PictureInRow(screen, 240) > 150 && PictureInRow(screen, 400) == 0;
    };
    ASSERT_TRUE(window_test::WaitUntil(boxedTall)) << "the still picture was not boxed anew";
    const int calls = m_overlay.calls.load();
    FeedVideo();
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_overlay.calls.load() >= calls + 50 && boxedTall(); }))
        << "the next pictures did not come";
    // 320 x 240 in 180 x 480: a box of 180 x 135 from y = 172.
    for (int y : {0, 100, 170, 308, 400, 479})
        EXPECT_EQ(PictureInRow(screen, y), 0) << "bar row " << y;
    for (int y : {174, 240, 305})
        EXPECT_GT(PictureInRow(screen, y), 150) << "picture row " << y;
    ASSERT_TRUE(screen.SaveFile(ScreenshotFolder() + "boxed_tall.png", wxBITMAP_TYPE_PNG));

    // Cleared, the window paints itself again.
    ClosePlayer();
    m_target->Clear();
    EXPECT_FALSE(m_target->HasPicture());
    ASSERT_TRUE(window_test::WaitUntil([&] {
        screen = Screen();
        return screen.IsOk() && PictureInRow(screen, 240) == 0;
    })) << "the cleared window still shows the picture";
}

TEST_F(VideoDrawWindowTest, TheWindowMayGoFirstAndTheTargetMayGoFirst)
{
    FeedVideo();
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_target->HasPicture(); }));
    // The window goes while the player still draws into its target: the
    // pictures still presented find no window to ask for a repaint.
    const int before = m_overlay.calls.load();
    m_video->Destroy();
    m_video = nullptr;
    FeedVideo();
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_overlay.calls.load() >= before + 50; }));
    window_test::Pump(50);
    ClosePlayer();
    m_target.reset();

    // A new window whose target goes with a repaint still queued.
    wxWindow* video = new wxWindow(m_host, wxID_ANY, wxPoint(0, 0), wxSize(320, 240));
    video->SetBackgroundColour(kBackground);
    auto target = std::make_unique<CVideoDrawTarget>(video);
    ASSERT_EQ(PLAYCORE_OpenPlayHandle(&m_player), 0);
    ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, target.get()), 0);
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 2 * 1024 * 1024, PLAYCORE_STREAM_REALTIME), 0);
    FeedVideo();
    ASSERT_TRUE(window_test::WaitUntil([&] { return target->HasPicture(); }));
    ClosePlayer();
    target->Refresh();
    target.reset();
    // The queued repaint finds nothing; the window paints itself.
    window_test::Pump(50);
    video->Refresh();
    window_test::Pump(50);
    video->Destroy();
}

} // namespace video_draw_window_test
