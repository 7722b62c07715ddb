// Skinned buttons as real windows: pictures per state read back from the
// painted pixels, sizing, captions, and the messages to the parent.
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_menu_button.h"
#include "controls/skin/cx_ptz_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/text_ink.h"
#include "controls/tests/window/window_probes.h"
#include "controls/window/message_window.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

namespace fs = std::filesystem;

namespace {

// Solid colours of the test theme's pictures.
const wxColour kRed(220, 0, 0), kBlue(0, 0, 220), kGreen(0, 200, 0), kYellow(230, 230, 0),
    kCyan(0, 200, 200);

using ParentPanel = wnd::CMessageWindowT<wxPanel>;

// Each test gets a fresh folder of solid-colour pictures, a shown frame and a parent panel that
// logs the messages and clicks it receives. A test then drives one button with made-up mouse or
// key events and reads the result from its size, the colour of a painted pixel, its draw state or
// those logs. The pictures must be on disk before the skin folder is switched to them, and the
// buttons are made by the tests themselves, after SetUp.
class SkinButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupImages();
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path() + "/";
        // Red is the normal look, blue serves both hover and pressed, and green is disabled. Hover
        // and pressed share one picture, so a painted pixel cannot tell them apart and tests ask
        // GetDrawState as well.
        Picture("btn_bk.jpg", 60, 20, kRed);
        Picture("btn_bk_over.jpg", 60, 20, kBlue);
        Picture("btn_bk_unenable.jpg", 60, 20, kGreen);
        // The three picture sets differ in size as well: 60 x 20, 110 x 22 and 30 x 16. A button's
        // size after SetImages therefore shows which set was taken.
        Picture("btn_long_bk.jpg", 110, 22, kRed);
        Picture("btn_long_bk_over.jpg", 110, 22, kBlue);
        Picture("btn_long_bk_unenable.jpg", 110, 22, kGreen);
        Picture("own_normal.png", 30, 16, kYellow);
        Picture("own_pressed.png", 30, 16, kCyan);
        m_folder = std::make_unique<ScopedSkinImageFolder>(m_dir);

        m_frame = new wxFrame(nullptr, wxID_ANY, "skin buttons", wxDefaultPosition, wxSize(400, 300));
        m_parent = new ParentPanel(m_frame, wxID_ANY);
        // The handlers capture the fixture, so the panel must be gone before the fixture is.
        // TearDown sees to that.
        m_parent->OnMessage(WM_PTZ_BUTTON_ACTION, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_messages.push_back({WM_PTZ_BUTTON_ACTION, w, l});
            return LRESULT(0);
        });
        m_parent->OnMessage(WM_MENU_BUTTON_HOVER, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_messages.push_back({WM_MENU_BUTTON_HOVER, w, l});
            return LRESULT(0);
        });
        // A button's click is a command event, which travels up from the child to its parent. One
        // binding here therefore hears every button placed on the panel.
        m_parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { m_clicks.push_back(e.GetId()); });
        m_frame->Show();
    }

    void TearDown() override
    {
        // Destroy on a top-level window only queues it for deletion, and ProcessPendingEvents
        // carries that out. The skin folder is let go last, so it outlives the buttons that took
        // their pictures from it.
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        m_folder.reset();
    }

    // Writes one solid picture, its format picked by the file ending. A failed assertion here
    // leaves only this helper and is recorded against the test.
    void Picture(const std::string& name, int w, int h, const wxColour& c)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), c.Red(), c.Green(), c.Blue());
        // JPEG loses some colour even at full quality; the highest setting keeps the shift well
        // inside what Near allows.
        image.SetOption(wxIMAGE_OPTION_QUALITY, 100);
        ASSERT_TRUE(image.SaveFile(m_dir + name, name.ends_with(".png") ? wxBITMAP_TYPE_PNG
                                                                         : wxBITMAP_TYPE_JPEG));
    }

    // The button painted into a bitmap.
    static wxImage Paint(CCxButton* button)
    {
        const wxSize size = button->GetClientSize();
        // A button without pictures can be 0 x 0, and a bitmap needs at least one pixel each way.
        wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
        {
            // The device context must close before the bitmap is converted, since a bitmap still
            // selected into one should not be read.
            wxMemoryDC dc(bitmap);
            button->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    // Compares with a tolerance of 23 per channel to absorb JPEG rounding. Any two of the test
    // colours differ by 200 or more in some channel, so a match cannot be mistaken for another
    // colour.
    static bool Near(const wxImage& image, int x, int y, const wxColour& c)
    {
        return std::abs(image.GetRed(x, y) - c.Red()) < 24 &&
               std::abs(image.GetGreen(x, y) - c.Green()) < 24 &&
               std::abs(image.GetBlue(x, y) - c.Blue()) < 24;
    }

    struct Message {
        unsigned msg;
        WPARAM wParam;
        LPARAM lParam;
        // Lets whole message lists be compared at once, which checks count, order and both
        // parameters together.
        bool operator==(const Message&) const = default;
    };

    TempFolder m_temp{"skin_button"};
    std::string m_dir;
    std::unique_ptr<ScopedSkinImageFolder> m_folder;
    wxFrame* m_frame = nullptr;
    ParentPanel* m_parent = nullptr;
    std::vector<Message> m_messages;
    std::vector<int> m_clicks;
};

} // namespace

// The table fixes an order of precedence: pressed wins over everything, then hover, then the
// selected flag, which looks pressed, then disabled. So a disabled button under the mouse still
// reads as hover, and a selected one that is disabled reads as pressed.
TEST(SkinButtonState, Rule)
{
    struct Case {
        bool selectedFlag, pressed, hovered, disabled;
        int state;
    } cases[] = {
        {false, false, false, false, CCxButton::kNormal},
        {false, false, true, false, CCxButton::kHover},
        {false, true, true, false, CCxButton::kPressed},
        {false, false, false, true, CCxButton::kDisabled},
        {false, false, true, true, CCxButton::kHover},
        {false, true, false, true, CCxButton::kPressed},
        {true, false, false, false, CCxButton::kPressed},
        {true, false, true, false, CCxButton::kHover},
        {true, true, true, false, CCxButton::kPressed},
        {true, false, false, true, CCxButton::kPressed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCxButton::ComputeState(c.selectedFlag, c.pressed, c.hovered, c.disabled), c.state)
            << c.selectedFlag << c.pressed << c.hovered << c.disabled;
    }
}

TEST_F(SkinButtonTest, DefaultPicturesSizeTheButtonAndPaintPerState)
{
    // The size asked for, 100 x 40, matches no picture, so the 60 x 20 checked below can only come
    // from SetImages. The position has to survive that resize.
    auto* button = new CCxButton(m_parent, 1001, "", wxPoint(10, 15), wxSize(100, 40));
    button->SetImages();
    EXPECT_EQ(button->GetSize(), wxSize(60, 20));
    EXPECT_EQ(button->GetPosition(), wxPoint(10, 15));

    EXPECT_TRUE(Near(Paint(button), 30, 10, kRed));
    EXPECT_EQ(button->GetDrawState(), CCxButton::kNormal);

    // Hover by a move without the left button.
    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, false);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(button->GetDrawState(), CCxButton::kHover);
    EXPECT_TRUE(Near(Paint(button), 30, 10, kBlue));

    // Pressed, then released inside: a click for the parent.
    window_test::SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kPressed);
    EXPECT_TRUE(Near(Paint(button), 30, 10, kBlue));
    window_test::SendMouse(button, wxEVT_LEFT_UP, 5, 5, false);
    EXPECT_EQ(m_clicks, std::vector<int>{1001});
    // The pointer is still inside after the release, so the button falls back to hover and not to
    // normal.
    EXPECT_EQ(button->GetDrawState(), CCxButton::kHover);

    // Leaving ends the hover.
    window_test::SendMouse(button, wxEVT_MOTION, 70, 5, false);
    // x = 70 lies beyond the 60-pixel width. A plain move outside is enough to end the hover; no
    // leave event is sent here.
    EXPECT_FALSE(button->IsHovered());
    EXPECT_EQ(button->GetDrawState(), CCxButton::kNormal);

    // Disabling comes after the hover has ended, because hover outranks disabled and would hide
    // the green picture.
    button->Enable(false);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kDisabled);
    EXPECT_TRUE(Near(Paint(button), 30, 10, kGreen));
}

TEST_F(SkinButtonTest, ReleaseOutsideIsNoClick)
{
    auto* button = new CCxButton(m_parent, 1002);
    button->SetImages();
    window_test::SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
    // The left button stays held while the pointer moves past the right edge at x = 60. The button
    // drops its pressed look there, and the release at the same spot must not reach the parent as
    // a click.
    window_test::SendMouse(button, wxEVT_MOTION, 80, 5, true);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kNormal);
    window_test::SendMouse(button, wxEVT_LEFT_UP, 80, 5, false);
    EXPECT_TRUE(m_clicks.empty());
}

TEST_F(SkinButtonTest, SelectedLooksPressedAwayAndHoverUnderTheMouse)
{
    auto* button = new CCxButton(m_parent, 1003);
    button->SetImages();
    // Selected stands in for pressed only while the mouse is elsewhere. Clearing it under the
    // mouse changes nothing visible, since hover was already winning.
    button->SetSelected(1);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kPressed);
    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, false);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kHover);
    button->SetSelected(0);
    EXPECT_EQ(button->GetDrawState(), CCxButton::kHover);
}

TEST_F(SkinButtonTest, CustomPicturesNeedNormalAndPressed)
{
    auto* button = new CCxButton(m_parent, 1004);
    // Only the normal path: every picture is a theme default.
    button->SetImages(m_dir + "own_normal.png");
    // The given picture is 30 x 16, so a size of 60 x 20 proves that it was ignored altogether and
    // not mixed with the theme's.
    EXPECT_EQ(button->GetSize(), wxSize(60, 20));
    EXPECT_TRUE(Near(Paint(button), 10, 10, kRed));

    // Normal and pressed: hover shows pressed, disabled shows normal.
    button->SetImages(m_dir + "own_normal.png", m_dir + "own_pressed.png");
    EXPECT_EQ(button->GetSize(), wxSize(30, 16));
    EXPECT_TRUE(Near(Paint(button), 10, 8, kYellow));
    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, false);
    EXPECT_TRUE(Near(Paint(button), 10, 8, kCyan));
    // (50, 50) is outside the 30 x 16 button. The hover has to end first, or the disabled button
    // would go on showing the pressed picture.
    window_test::SendMouse(button, wxEVT_MOTION, 50, 50, false);
    button->Enable(false);
    EXPECT_TRUE(Near(Paint(button), 10, 8, kYellow));
}

TEST_F(SkinButtonTest, MissingNormalPictureGivesAnEmptyButton)
{
    // This inner folder takes over from the fixture's for the length of the test and names a
    // folder that was never made, so no theme picture can load.
    ScopedSkinImageFolder nowhere(m_dir + "none/");
    auto* button = new CCxButton(m_parent, 1005, "", wxPoint(5, 5), wxSize(50, 20));
    button->SetImages();
    // The button collapses to nothing although it was created at 50 x 20. The state image is still
    // an object that can be asked; it just reports that nothing is loaded.
    EXPECT_EQ(button->GetSize(), wxSize(0, 0));
    EXPECT_FALSE(button->GetStateImage(CCxButton::kNormal)->IsLoaded());
}

TEST_F(SkinButtonTest, AButtonWithoutPicturesStillLooksLikeAButton)
{
    ScopedSkinImageFolder nowhere(m_dir + "none/");
    auto* button = new CCxTextButton(m_parent, 1012, "Get");
    button->SetImages();
    // Set after SetImages, which on a plain CCxButton without pictures leaves a size of 0 x 0, as
    // the previous test shows.
    button->SetSize(80, 24); // the owner's size
    const wxImage normal = Paint(button);
    const wxColour back = m_parent->GetBackgroundColour();
    // The sum of the three channels runs from 0 to 765, so the margin of 150 used below means
    // about 50 levels per channel.
    auto brightness = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
    };
    // A frame on every edge, darker than the face and the parent.
    const int face = brightness(normal, 40, 4);
    // The middle of each side of an 80 x 24 button: columns 0 and 79, rows 0 and 23. Being darker
    // than the parent too keeps the outline visible against the panel.
    for (const wxPoint& edge : {wxPoint(0, 12), wxPoint(79, 12), wxPoint(40, 0), wxPoint(40, 23)}) {
        EXPECT_LT(brightness(normal, edge.x, edge.y) + 150, face) << edge.x << "," << edge.y;
        EXPECT_LT(brightness(normal, edge.x, edge.y) + 150, back.Red() + back.Green() + back.Blue());
    }
    // Hovered, it changes its face.
    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, false);
    ASSERT_TRUE(button->IsHovered());
    const wxImage hovered = Paint(button);
    // Blue minus red measures the tint apart from the brightness. The hovered face must be bluer
    // by more than 20 levels at a point just inside the left frame, clear of a centred caption.
    EXPECT_GT(hovered.GetBlue(3, 12) - hovered.GetRed(3, 12), normal.GetBlue(3, 12) - normal.GetRed(3, 12) + 20);
}

TEST_F(SkinButtonTest, CaptionIsAsTallAsTextInTheGuiFont)
{
    // Edits and combo boxes show the desktop's GUI font: the same digits in
    // a caption stand exactly as tall.
    auto* button = new CCxButton(m_parent, 1013);
    button->SetImages();
    button->SetSize(80, 24);
    button->SetButtonText("1024");
    wxBitmap bitmap(80, 24, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("1024", 10, 2);
    }
    // The reference text is drawn at a place of its own, while the button chooses where its
    // caption goes. Only the heights of the two ink bands can be compared, not their rows.
    const window_test::InkBand typed = window_test::FindInkBand(bitmap.ConvertToImage(), wxRect(0, 0, 80, 24));
    const window_test::InkBand caption = window_test::FindInkBand(Paint(button), wxRect(0, 0, 80, 24));
    ASSERT_TRUE(typed.Found());
    EXPECT_EQ(caption.Height(), typed.Height());
}

TEST_F(SkinButtonTest, LongButtonUsesTheWidePictures)
{
    auto* button = new CCxLongTextButton(m_parent, 1006, "Long");
    button->SetImages();
    EXPECT_EQ(button->GetSize(), wxSize(110, 22));
    // x = 100 exists only on the wide picture, and row 2 near the right end stays clear of the
    // centred caption.
    EXPECT_TRUE(Near(Paint(button), 100, 2, kRed));
    // A full pair of own pictures replaces the wide defaults just as it does on the ordinary
    // button.
    button->SetImages(m_dir + "own_normal.png", m_dir + "own_pressed.png");
    EXPECT_EQ(button->GetSize(), wxSize(30, 16));
}

TEST_F(SkinButtonTest, CaptionTextsAndPosition)
{
    auto* button = new CCxButton(m_parent, 1007);
    button->SetImages();
    button->m_strAltText = "alt";
    // The cast picks the wide-string overload. Null is kept as a single blank, and with that blank
    // as caption GetLabel answers with the alternative text until a real caption is set.
    button->SetButtonText(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(button->GetButtonText(), " ");
    EXPECT_EQ(button->GetLabel(), "alt");
    button->SetButtonText("Go");
    EXPECT_EQ(button->GetLabel(), "Go");

    // Centred one pixel above, or at the owner's position one pixel above.
    EXPECT_EQ(button->CaptionPoint(wxSize(60, 20), wxSize(21, 11)), wxPoint(30 - 10, 10 - 5 - 1));
    button->m_nTextX = 3;
    button->m_nTextY = 7;
    // The owner's x is used as it is, while y still loses the one pixel: 7 - 1 = 6.
    EXPECT_EQ(button->CaptionPoint(wxSize(60, 20), wxSize(21, 11)), wxPoint(3, 6));
}

TEST_F(SkinButtonTest, CaptionIsPaintedInTheStateColour)
{
    // Dark pixels on the red picture: where the caption went.
    auto darkRows = [](const wxImage& image) {
        // Counts pixels whose channels are all below 100. The picture's red is near 220, so the
        // background never counts and only dark caption ink does.
        int first = -1, count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100) {
                    if (first < 0)
                        first = y;
                    ++count;
                }
        return std::make_pair(first, count);
    };
    auto* plain = new CCxButton(m_parent, 1008, "Label");
    plain->SetImages();
    EXPECT_EQ(darkRows(Paint(plain)).second, 0);  // no caption set: nothing drawn

    auto* text = new CCxTextButton(m_parent, 1009, "Label");
    text->SetImages();
    EXPECT_GT(darkRows(Paint(text)).second, 0);  // the label stands in

    // White blended into red at the letters' edges keeps a high red value, so no caption pixel can
    // count as dark. A count of 0 thus shows that the new colour was used.
    text->SetTextColor(0xFFFFFF);  // white on red in the normal state
    EXPECT_EQ(darkRows(Paint(text)).second, 0);
}

TEST_F(SkinButtonTest, PtzButtonTellsPressAndRelease)
{
    auto* button = new CCxPTZButton(m_parent, 1010);
    button->SetImages();
    window_test::SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
    window_test::SendMouse(button, wxEVT_LEFT_UP, 5, 5, false);
    // Two messages, one for the press and one for the release, in that order. Both carry the
    // button's id in wParam and differ only in lParam.
    const std::vector<Message> expected{{WM_PTZ_BUTTON_ACTION, 1010, 0x201},
                                        {WM_PTZ_BUTTON_ACTION, 1010, 0x202}};
    EXPECT_EQ(m_messages, expected);
    // The extra messages do not replace the ordinary click, which still arrives once.
    EXPECT_EQ(m_clicks, std::vector<int>{1010});
}

TEST_F(SkinButtonTest, MenuButtonAsksOnEnterOnly)
{
    auto* button = new CCxMenuButton(m_parent, 1011);
    button->SetImages();
    // A drag with the left button held does not hover.
    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, true);
    EXPECT_FALSE(button->IsHovered());
    EXPECT_TRUE(m_messages.empty());

    window_test::SendMouse(button, wxEVT_MOTION, 5, 5, false);
    window_test::SendMouse(button, wxEVT_MOTION, 6, 6, false);
    EXPECT_TRUE(button->IsHovered());
    // Two moves inside yield one message: it is sent when the hover begins, not on each move.
    const std::vector<Message> once{{WM_MENU_BUTTON_HOVER, 1011, 0}};
    EXPECT_EQ(m_messages, once);

    // Leaving arms the button again, so the next entry sends a second message.
    window_test::SendMouse(button, wxEVT_LEAVE_WINDOW, 70, 5, false);
    EXPECT_FALSE(button->IsHovered());
    window_test::SendMouse(button, wxEVT_ENTER_WINDOW, 5, 5, false);
    EXPECT_EQ(m_messages.size(), 2u);
}

TEST_F(SkinButtonTest, KeyboardClicks)
{
    auto* button = new CCxButton(m_parent, 1012);
    button->SetImages();
    // Space clicks when the key is let go, Return already when it goes down, so each key is sent
    // with its own event type.
    for (wxEventType type : {wxEVT_KEY_UP, wxEVT_KEY_DOWN}) {
        wxKeyEvent key(type);
        key.m_keyCode = type == wxEVT_KEY_UP ? WXK_SPACE : WXK_RETURN;
        key.SetEventObject(button);
        // The event goes straight to the button's handlers, so the test does not depend on
        // keyboard focus.
        button->ProcessWindowEvent(key);
    }
    wxKeyEvent other(wxEVT_KEY_UP);
    other.m_keyCode = 'A';
    button->ProcessWindowEvent(other);
    // Exactly two entries: one each for Space and Return, and none for the letter key.
    EXPECT_EQ(m_clicks, (std::vector<int>{1012, 1012}));
}
