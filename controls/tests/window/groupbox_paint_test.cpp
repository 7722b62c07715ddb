// The group box painted as a real window: frame, caption gap, etched and
// flat borders, the theme's frame, the disabled look, and the parent's
// picture showing inside.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/draw_helpers.h"
#include "controls/theme/system_colors.h"
#include "controls/theme/theme_library.h"
#include "controls/theme/x_group_box.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

// A parent whose background is a picture: magenta everywhere.
class GroupBoxPictureParent : public wxPanel, public CParentBackground {
public:
    explicit GroupBoxPictureParent(wxWindow* parent) : wxPanel(parent) {}
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override
    {
        FillRectColor(dc, wxRect(area.GetSize()), MakeColorRef(200, 0, 200));
    }
};

class GroupBoxPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "group", wxDefaultPosition, wxSize(300, 200));
        m_parent = new GroupBoxPictureParent(m_frame);
        m_frame->Show();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        window_test::Pump(20);
    }
    static wxImage Paint(CXGroupBox* box)
    {
        const wxSize size = box->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            wxMemoryDC dc(bitmap);
            box->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }
    static COLORREF At(const wxImage& image, int x, int y)
    {
        return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* m_frame = nullptr;
    GroupBoxPictureParent* m_parent = nullptr;
};

constexpr COLORREF kGroupBoxBk = 0x00E0E0E0;
constexpr COLORREF kGroupBoxRed = 0x000000FF;

} // namespace

TEST_F(GroupBoxPaintTest, EmptyCaptionLeavesASixPixelGapAndTheInsideShowsTheParent)
{
    auto* box = new CXGroupBox(m_parent, wxID_ANY, "", wxPoint(10, 10), wxSize(100, 60));
    box->SetBkColor(kGroupBoxBk).SetBorderColor(kGroupBoxRed, false).SetBorderStyle(CXGroupBox::kBorderFlat, false);
    const wxImage image = Paint(box);
    // Frame at the top row except x = 8..13.
    EXPECT_EQ(At(image, 7, 0), kGroupBoxRed);
    for (int x = 8; x < 14; ++x)
        EXPECT_EQ(At(image, x, 0), kGroupBoxBk) << x;
    EXPECT_EQ(At(image, 14, 0), kGroupBoxRed);
    EXPECT_EQ(At(image, 0, 30), kGroupBoxRed);
    EXPECT_EQ(At(image, 99, 30), kGroupBoxRed);
    EXPECT_EQ(At(image, 50, 59), kGroupBoxRed);
    // Inside: the parent's picture.
    EXPECT_EQ(At(image, 50, 30), MakeColorRef(200, 0, 200));
}

TEST_F(GroupBoxPaintTest, CaptionCutsTheFrameAndKeepsItsFirstWidth)
{
    auto* box = new CXGroupBox(m_parent, wxID_ANY, "Search", wxPoint(10, 10), wxSize(200, 80));
    box->SetBkColor(kGroupBoxBk).SetBorderColor(kGroupBoxRed, false).SetTextColor(0x00FF0000, false);
    const wxImage image = Paint(box);
    const wxSize caption = box->GetCaptionSize();
    ASSERT_GT(caption.x, 10);
    const int frameTop = (caption.y + 1) / 2;
    // The frame line is cut from x = 8 to 8 + width + 6.
    EXPECT_EQ(At(image, 4, frameTop), kGroupBoxRed);
    EXPECT_EQ(At(image, 9, frameTop), kGroupBoxBk);
    EXPECT_EQ(At(image, 8 + caption.x + 7, frameTop), kGroupBoxRed);
    // Some caption pixels in the caption colour's blue.
    int blue = 0;
    for (int y = 0; y < caption.y; ++y)
        for (int x = 11; x < 11 + caption.x; ++x)
            blue += image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 120 ? 1 : 0;
    EXPECT_GT(blue, 3);
    // Etched: the highlight just inside the left line.
    EXPECT_EQ(At(image, 1, 40), GetSysColor(COLOR_BTNHIGHLIGHT));

    box->SetLabel("A much longer caption than before");
    Paint(box);
    EXPECT_EQ(box->GetCaptionSize(), caption);
}

TEST_F(GroupBoxPaintTest, DisabledBoxUsesShadowFrameAndGreyCaption)
{
    auto* box = new CXGroupBox(m_parent, wxID_ANY, "Options", wxPoint(10, 10), wxSize(200, 80));
    box->SetBkColor(kGroupBoxBk).SetBorderColor(kGroupBoxRed, false).SetBorderStyle(CXGroupBox::kBorderFlat, false);
    box->Enable(false);
    const wxImage image = Paint(box);
    const int frameTop = (box->GetCaptionSize().y + 1) / 2;
    EXPECT_EQ(At(image, 0, 40), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(At(image, 4, frameTop), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(GroupBoxPaintTest, AutomaticBorderUsesTheThemeFrameOrShadowLines)
{
    {
        // Themed: rounded frame (the corner pixel shows the parent), no
        // etched highlight.
        auto* box = new CXGroupBox(m_parent, wxID_ANY, "", wxPoint(10, 10), wxSize(100, 60));
        box->SetBkColor(kGroupBoxBk);
        ASSERT_TRUE(box->IsThemed());
        const wxImage image = Paint(box);
        EXPECT_EQ(At(image, 0, 0), MakeColorRef(200, 0, 200));
        EXPECT_EQ(At(image, 0, 30), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(At(image, 1, 30), MakeColorRef(200, 0, 200));
    }
    {
        // Without the library: plain etched shadow lines, caption colour
        // the button text.
        ThemeLibrary absent(false);
        ScopedThemeLibrary use(absent);
        auto* box = new CXGroupBox(m_parent, wxID_ANY, "", wxPoint(120, 10), wxSize(100, 60));
        box->SetBkColor(kGroupBoxBk);
        EXPECT_FALSE(box->IsThemed());
        EXPECT_EQ(box->GetTextColor(), GetSysColor(COLOR_BTNTEXT));
        const wxImage image = Paint(box);
        EXPECT_EQ(At(image, 0, 30), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(At(image, 1, 30), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(At(image, 0, 59), GetSysColor(COLOR_BTNHIGHLIGHT)); // below the bottom line
    }
}
