// The harness's reading of a picture that changed in a few rows since it was
// read: words where they stand, lines in reading order, on a window of its own
// on this test's display (no program runs).
#include "testsupport/eventually.h"
#include "testsupport/journey/screen_text.h"
#include "testsupport/journey/x_display.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace {

using namespace journey;

constexpr ScreenRect kPanel{100, 100, 360, 300};

// A plain white window with lines of text in the server's built-in font.
class TextPanel {
public:
    explicit TextPanel(const XDisplay& display) : m_display(display.Get())
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(m_display, DefaultScreen(m_display));
        m_window = XCreateWindow(m_display, display.Root(), kPanel.x, kPanel.y, kPanel.width, kPanel.height, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                 &attributes);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        m_font = XLoadQueryFont(m_display, "fixed");
        if (m_font)
            XSetFont(m_display, m_gc, m_font->fid);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~TextPanel()
    {
        if (m_font)
            XFreeFont(m_display, m_font);
        XFreeGC(m_display, m_gc);
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
    }
    bool HasFont() const { return m_font != nullptr; }
    // Replaces the line whose baseline is y (panel pixels) with text.
    void Line(int y, const std::string& text)
    {
        XClearArea(m_display, m_window, 0, y - 16, kPanel.width, 22, False);
        XDrawString(m_display, m_window, m_gc, 20, y, text.c_str(), static_cast<int>(text.size()));
        XSync(m_display, False);
    }

private:
    Display* m_display;
    Window m_window = 0;
    GC m_gc = nullptr;
    XFontStruct* m_font = nullptr;
};

TEST(ScreenTextReRead, WordsOfARepaintedLineStandWhereTheyShowAndTheOthersStay)
{
    XDisplay display;
    ASSERT_TRUE(display.IsOpen()) << "no X display (DISPLAY)";
    TextPanel panel(display);
    ASSERT_TRUE(panel.HasFont());
    ScreenText text;
    panel.Line(40, "Alpha Seven");
    panel.Line(240, "Delta Nine");
    std::optional<ScreenRect> delta;
    ASSERT_TRUE(Eventually([&] { return (delta = text.Find(ScreenImage::Grab(display, kPanel), "Delta Nine")).has_value(); }))
        << text.Text(ScreenImage::Grab(display, kPanel));
    const auto alpha = text.Find(ScreenImage::Grab(display, kPanel), "Alpha Seven");
    ASSERT_TRUE(alpha);

    // Only the lower line changes: it is read again, the upper one kept.
    panel.Line(240, "Vehicle Online");
    std::optional<ScreenRect> online;
    ASSERT_TRUE(Eventually([&] { return (online = text.Find(ScreenImage::Grab(display, kPanel), "Vehicle Online")).has_value(); }))
        << text.Text(ScreenImage::Grab(display, kPanel));
    const ScreenImage now = ScreenImage::Grab(display, kPanel);
    EXPECT_EQ(text.Text(now), "Alpha Seven\nVehicle Online");
    EXPECT_FALSE(text.Find(now, "Delta"));
    const auto alphaAgain = text.Find(now, "Alpha Seven");
    ASSERT_TRUE(alphaAgain);
    EXPECT_EQ(alphaAgain->y, alpha->y);
    EXPECT_EQ(alphaAgain->x, alpha->x);
    // Where the line was: the same left edge, the same rows give or take one.
    EXPECT_EQ(online->x, delta->x);
    EXPECT_NEAR(online->y, delta->y, 1);
    EXPECT_NEAR(online->CentreY(), kPanel.y + 240 - 4, 6);

    // A line added above the others moves nothing: all three in order.
    panel.Line(140, "Echo Four");
    ASSERT_TRUE(Eventually([&] { return text.Find(ScreenImage::Grab(display, kPanel), "Echo Four").has_value(); }));
    EXPECT_EQ(text.Text(ScreenImage::Grab(display, kPanel)), "Alpha Seven\nEcho Four\nVehicle Online");
}

} // namespace
