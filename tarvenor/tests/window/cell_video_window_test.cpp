// A video cell's drawing window as a real window: the view text its players
// post arrives through the message loop and is painted in lines that fit,
// below the play button's place, in the view text's colour; a window
// narrower than a character still paints the text, one character a line.
// A real-play player against the loopback server tells the window its
// status text and clears it once the stream runs.
#include "components/libplaycore/playcore.h"
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/colorref.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/text_ink.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/view_text_rules.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace cell_video_window_test {

using window_test::WaitUntil;

const std::wstring kLongText = L"The vehicle is offline, so its video cannot be opened now";

// The window painted into a bitmap, with the lines it painted.
struct Painted {
    wxImage image;
    std::vector<std::wstring> lines;
};

Painted PaintWindow(CPVVideoWnd* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    Painted painted;
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(window->GetFont());
        painted.lines = window->PaintTo(dc);
    }
    painted.image = bitmap.ConvertToImage();
    return painted;
}

// Pixels near the colour within the rows.
int CountNear(const wxImage& image, COLORREF colour, int top, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.GetHeight() - 1); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += std::abs(image.GetRed(x, y) - static_cast<int>(ColorRefRed(colour))) +
                         std::abs(image.GetGreen(x, y) - static_cast<int>(ColorRefGreen(colour))) +
                         std::abs(image.GetBlue(x, y) - static_cast<int>(ColorRefBlue(colour))) <
                     60;
    return count;
}

class CellVideoWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "cell", wxDefaultPosition, wxSize(260, 220));
        m_video = new CPVVideoWnd(m_frame, 0);
        m_frame->Show();
        WaitUntil([&] { return m_video->GetClientSize().x > 100; });
    }
    void TearDown() override
    {
        m_frame->Destroy();
        window_test::Pump(20);
    }

    wxFrame* m_frame = nullptr;
    CPVVideoWnd* m_video = nullptr;
};

TEST_F(CellVideoWindowTest, PostedViewTextIsPaintedInLinesThatFit)
{
    ASSERT_TRUE(wnd::Post(m_video->GetTargetId(), cells::UM_CELL_VIEW_TEXT, 0, 0,
                          wnd::MessagePayload::Copy(kLongText)));
    ASSERT_TRUE(WaitUntil([&] { return m_video->GetViewText() == kLongText; }));

    const Painted painted = PaintWindow(m_video);
    const int width = m_video->GetClientSize().x;
    const int height = m_video->GetClientSize().y;
    ASSERT_GE(painted.lines.size(), 2u) << "the text is wider than the window";
    std::wstring joined;
    wxMemoryDC measure;
    measure.SetFont(m_video->GetFont());
    for (const std::wstring& line : painted.lines) {
        joined += line;
        EXPECT_LT(measure.GetTextExtent(wxString(line)).x, width) << std::string(line.begin(), line.end());
    }
    EXPECT_EQ(joined, kLongText);

    // The ink stands where the rule places it, in the view text's colour, on black.
    const int lineHeight = measure.GetTextExtent(wxString(L"Ag")).y;
    const int top = cells::ViewTextTop(static_cast<int>(painted.lines.size()), lineHeight, height, false);
    const window_test::InkBand band = window_test::FindInkBand(painted.image, wxRect(0, 0, width, height));
    ASSERT_TRUE(band.Found());
    EXPECT_GE(band.top, top);
    EXPECT_LE(band.bottom, top + static_cast<int>(painted.lines.size()) * lineHeight);
    EXPECT_GT(CountNear(painted.image, CPVVideoWnd::kViewTextColour, band.top, band.bottom), 10);
    EXPECT_EQ(CountNear(painted.image, CPVVideoWnd::kViewTextColour, 0, band.top - 1), 0);

    // No text: only the empty cell's background.
    ASSERT_TRUE(wnd::Post(m_video->GetTargetId(), cells::UM_CELL_VIEW_TEXT, 0, 0,
                          wnd::MessagePayload::Copy(std::wstring())));
    ASSERT_TRUE(WaitUntil([&] { return m_video->GetViewText().empty(); }));
    const Painted blank = PaintWindow(m_video);
    EXPECT_TRUE(blank.lines.empty());
    EXPECT_FALSE(window_test::FindInkBand(blank.image, wxRect(0, 0, width, height)).Found());
}

TEST_F(CellVideoWindowTest, WindowNarrowerThanACharacterStillPaintsTheText)
{
    m_video->SetSize(3, 200);
    ASSERT_TRUE(WaitUntil([&] { return m_video->GetClientSize().x == 3; }));
    m_video->SetViewText(L"Wide");
    const Painted painted = PaintWindow(m_video);
    EXPECT_EQ(painted.lines, (std::vector<std::wstring>{L"W", L"i", L"d", L"e"}));
}

std::wstring CellSourceFile(const char* relative)
{
    // tarvenor/tests/window/<this file>
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / relative)
        .wstring();
}

class CellVideoPlayerTest : public vehicle_media::OneVehicleFixture {
protected:
    CellVideoPlayerTest() : OneVehicleFixture(7, "Truck 7") {}
    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(CellSourceFile("dist/Language/english"));
        CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
        if (settings->ReadIniInt(INI_ID_POLLING) == 0)
            settings->Init();
        m_frame = new wxFrame(nullptr, wxID_ANY, "cell", wxDefaultPosition, wxSize(260, 220));
        m_video = new CPVVideoWnd(m_frame, 0);
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        window_test::Pump(20);
        OneVehicleFixture::TearDown();
    }

    wxFrame* m_frame = nullptr;
    CPVVideoWnd* m_video = nullptr;
};

TEST_F(CellVideoPlayerTest, PlayerTellsTheWindowItsStatusUntilTheStreamRuns)
{
    CPVRealPlay player;
    cells::PVCellLink link;
    link.cell = m_video->GetTargetId();
    player.SetCellLink(link);
    player.SetRenderTarget(m_video->GetRenderTarget());
    m_video->SetCellEmpty(false);

    // Every view text the window is told, in order (the window's own handler
    // is the other test's).
    std::vector<std::wstring> told;
    m_video->OnMessage(cells::UM_CELL_VIEW_TEXT, [&](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        const std::wstring* text = payload.Peek<std::wstring>();
        told.push_back(text ? *text : std::wstring());
        m_video->SetViewText(told.back());
        return LRESULT(0);
    });

    ASSERT_EQ(player.OpenChannel(7, 0, 0), 1);
    // The status text reaches the window, then goes once the stream runs.
    ASSERT_TRUE(WaitUntil([&] { return !told.empty() && told.back().empty() && player.GetPictureShown() == 1; }));
    EXPECT_EQ(told.front(), L"Opening the video...");
    EXPECT_TRUE(m_video->GetViewText().empty());
    ASSERT_TRUE(WaitUntil([&] { return m_video->HasPicture(); }));

    // The zoom rectangle is drawn over the pictures in yellow until cleared:
    // rows of its left edge's band that hold a yellow pixel.
    const wxSize client = m_video->GetClientSize();
    const int rows = client.y - 60;
    const auto yellowRows = [&] {
        const wxImage screen = CaptureWindowImage(m_video);
        int count = 0;
        for (int y = 30; y < 30 + rows && y < screen.GetHeight(); ++y) {
            bool yellow = false;
            for (int x = 14; x <= 26 && x < screen.GetWidth(); ++x)
                yellow |= screen.GetRed(x, y) > 230 && screen.GetGreen(x, y) > 230 && screen.GetBlue(x, y) < 40;
            count += yellow;
        }
        return count;
    };
    player.SetZoomRect({20, 20, client.x - 20, client.y - 20}, {0, 0, client.x, client.y});
    ASSERT_TRUE(WaitUntil([&] { return yellowRows() > rows * 8 / 10; })) << yellowRows() << " of " << rows;
    player.ClearZoomRect();
    ASSERT_TRUE(WaitUntil([&] { return yellowRows() < rows / 5; })) << yellowRows() << " of " << rows;
    player.Close();
    m_video->SetCellEmpty(true);
}

// The title strip takes the title its players post and writes it at the
// left only while titles are shown (setting 36).
TEST(CellTitleWindowTest, PostedTitleIsWrittenWhileTitlesAreShown)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    if (settings->ReadIniInt(INI_ID_POLLING) == 0)
        settings->Init();
    const int titles = settings->ReadIniInt(INI_ID_IS_SHOW_VIWE_TITLE);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "title", wxDefaultPosition, wxSize(300, 80));
    auto* strip = new CPVTitleWnd(frame);
    // The frame's only child fills its client area.
    frame->SetClientSize(280, 24);
    frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return strip->GetClientSize() == wxSize(280, 24); }));
    ASSERT_TRUE(wnd::Post(strip->GetTargetId(), cells::UM_CELL_TITLE, 0, 0,
                          wnd::MessagePayload::Copy(std::wstring(L"Truck 7 - 1"))));
    ASSERT_TRUE(WaitUntil([&] { return strip->GetTitleText() == L"Truck 7 - 1"; }));

    const auto paint = [&] {
        wxBitmap bitmap(280, 24);
        {
            wxMemoryDC dc(bitmap);
            strip->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    };
    settings->UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 1);
    const wxImage shown = paint();
    // Ink at the left, where the title stands, and none at the right.
    const window_test::InkBand left = window_test::FindInkBand(shown, wxRect(0, 0, 60, 24));
    EXPECT_TRUE(left.Found());
    EXPECT_FALSE(window_test::FindInkBand(shown, wxRect(200, 0, 80, 24)).Found());
    settings->UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 0);
    EXPECT_FALSE(window_test::FindInkBand(paint(), wxRect(0, 0, 60, 24)).Found()) << "titles off: no text";
    settings->UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, titles);
    frame->Destroy();
    window_test::Pump(20);
}

} // namespace cell_video_window_test
