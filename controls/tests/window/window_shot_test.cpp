// A window saved as a PNG: the file holds exactly the pixels the window
// shows, also when its final picture comes a moment after its first paint.
#include "controls/gallery/gallery_shots.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/timer.h>

namespace {

// Every pixel differs from its neighbours in some channel, so that a row
// shifted, a channel dropped or a lossy write shows.
wxImage Pattern(int width, int height)
{
    wxImage image(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / (width - 1)),
                         static_cast<unsigned char>(y * 255 / (height - 1)),
                         static_cast<unsigned char>((x * 7 + y * 13) ^ (x * y)));
    return image;
}

// Paints grey first and the pattern only once a timer started by the first
// paint has fired: the picture a shot must wait for.
class LatePanel : public wxPanel {
public:
    LatePanel(wxWindow* parent, const wxImage& pattern)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, pattern.GetSize()), m_pattern(pattern)
    {
        m_late.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_ready = true;
            Refresh();
        });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            if (m_ready) {
                dc.DrawBitmap(m_pattern, 0, 0);
                return;
            }
            dc.SetBackground(*wxGREY_BRUSH);
            dc.Clear();
            if (!m_late.IsRunning())
                m_late.StartOnce(60);
        });
    }

private:
    wxBitmap m_pattern;
    wxTimer m_late;
    bool m_ready = false;
};

TEST(WindowShot, TheSavedPictureReadsBackAsTheFinalPaintPixelForPixel)
{
    const std::string folder = (std::filesystem::temp_directory_path() / "window_shot_XXXXXX").string();
    std::unique_ptr<char, decltype(&std::free)> made(strdup(folder.c_str()), &std::free);
    ASSERT_NE(mkdtemp(made.get()), nullptr);
    const std::string path = std::string(made.get()) + "/late.png";

    const wxImage pattern = Pattern(211, 97);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "shot", wxPoint(40, 40), wxDefaultSize);
    auto* panel = new LatePanel(frame, pattern);
    frame->SetClientSize(panel->GetSize());
    frame->Show();

    ASSERT_TRUE(CaptureWindowPng(panel, path));
    frame->Destroy();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !wxTopLevelWindows.Find(frame); })) << "the frame did not go";

    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(saved.GetSize(), pattern.GetSize());
    int wrong = 0;
    wxString first;
    for (int y = 0; y < pattern.GetHeight(); ++y) {
        for (int x = 0; x < pattern.GetWidth(); ++x) {
            const bool same = saved.GetRed(x, y) == pattern.GetRed(x, y) &&
                              saved.GetGreen(x, y) == pattern.GetGreen(x, y) &&
                              saved.GetBlue(x, y) == pattern.GetBlue(x, y);
            if (!same && wrong++ == 0)
                first.Printf("(%d, %d): %d %d %d, painted %d %d %d", x, y, saved.GetRed(x, y), saved.GetGreen(x, y),
                             saved.GetBlue(x, y), pattern.GetRed(x, y), pattern.GetGreen(x, y), pattern.GetBlue(x, y));
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first.utf8_str().data();
    std::filesystem::remove_all(made.get());
}

} // namespace
