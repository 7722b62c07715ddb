// Row layouts on real controls: button rows along the bottom edge, and a
// settings page's rows closing up when one is hidden.
#include "controls/layout/ctrl_row.h"
#include "controls/layout/dlg_row_layout.h"

#include "controls/dialogs/window_capture.h"
#include "event_pump.h"
#include "text_ink.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

class RowLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "rows", wxPoint(20, 20), wxSize(600, 400));
        m_page = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        // A second child keeps the frame from stretching the page over its client area.
        new wxPanel(m_frame, wxID_ANY, wxPoint(450, 0), wxSize(10, 10));
        m_frame->Show();
        window_test::Pump(30);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxButton* Button(const char* text)
    {
        return new wxButton(m_page, wxID_ANY, text, wxPoint(5, 5), wxSize(80, 26));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_page = nullptr;
};

TEST_F(RowLayoutTest, ButtonRowsAlignAlongTheBottomEdge)
{
    wxButton* ok = Button("OK");
    wxButton* cancel = Button("Cancel");
    wxButton* apply = Button("Apply");
    ASSERT_EQ(m_page->GetClientSize(), wxSize(400, 300));
    const struct {
        int width, alignment, margin;
        int firstX; // -1: the row does not move
    } cases[] = {
        {400, kRowAlignRight, 20, 130},
        {400, kRowAlignLeft, 20, 20},
        {400, kRowAlignCenter, 0, 75},
        {271, kRowAlignRight, 20, 1},
        {270, kRowAlignRight, 20, -1}, // 270 <= 250 + 20
        {260, kRowAlignRight, 20, -1},
        {400, 7, 20, -1},
    };
    for (const auto& c : cases) {
        m_page->SetSize(c.width, 300);
        for (wxButton* b : {ok, cancel, apply})
            b->Move(5, 5);
        ArrangeCtrlsInRow(m_page, 3, c.alignment, 10, 5, c.margin, ok, cancel, apply);
        if (c.firstX < 0) {
            for (wxButton* b : {ok, cancel, apply})
                EXPECT_EQ(b->GetPosition(), wxPoint(5, 5)) << c.width << " " << c.alignment;
            continue;
        }
        EXPECT_EQ(ok->GetRect(), wxRect(c.firstX, 264, 80, 26)) << c.width << " " << c.alignment;
        EXPECT_EQ(cancel->GetRect(), wxRect(c.firstX + 85, 264, 80, 26));
        EXPECT_EQ(apply->GetRect(), wxRect(c.firstX + 170, 264, 80, 26));
    }
}

TEST_F(RowLayoutTest, ButtonRowTakesNoMoreControlsThanGivenAndSkipsMissingOnes)
{
    wxButton* ok = Button("OK");
    wxButton* cancel = Button("Cancel");
    // A count larger than the controls given; a control the dialog does not have.
    ArrangeCtrlsInRow(m_page, 5, kRowAlignRight, 10, 5, 20, ok, static_cast<wxWindow*>(nullptr), cancel);
    EXPECT_EQ(ok->GetRect(), wxRect(400 - 165 - 20, 264, 80, 26));
    EXPECT_EQ(cancel->GetRect(), wxRect(400 - 80 - 20, 264, 80, 26));
    // A count smaller than given arranges only the first ones.
    cancel->Move(5, 5);
    ArrangeCtrlsInRow(m_page, 1, kRowAlignLeft, 10, 5, 30, ok, cancel);
    EXPECT_EQ(ok->GetPosition(), wxPoint(30, 264));
    EXPECT_EQ(cancel->GetPosition(), wxPoint(5, 5));
}

TEST_F(RowLayoutTest, BorderedControlsKeepTheirSizeWhenArrangedAgain)
{
    auto* framed = new wxPanel(m_page, wxID_ANY, wxPoint(5, 5), wxSize(90, 30), wxBORDER_SIMPLE);
    auto* plain = Button("OK");
    ASSERT_NE(framed->GetClientSize(), framed->GetSize()); // the border takes room
    for (int pass = 0; pass < 3; ++pass)
        ArrangeCtrlsInRow(m_page, 2, kRowAlignRight, 10, 5, 20, framed, plain);
    EXPECT_EQ(framed->GetRect(), wxRect(400 - 175 - 20, 260, 90, 30));

    CDlgRowLayout layout;
    layout.m_pParent = m_page;
    layout.AddCtrl(0, framed->GetId(), 4);
    for (int pass = 0; pass < 3; ++pass)
        layout.Arrange();
    EXPECT_EQ(framed->GetRect(), wxRect(0, 4, 90, 30));
}

class SettingsRowsTest : public RowLayoutTest {
protected:
    void SetUp() override
    {
        RowLayoutTest::SetUp();
        m_nameLabel = new wxStaticText(m_page, 10, "Name", wxPoint(300, 250), wxSize(60, 20));
        m_name = new wxTextCtrl(m_page, 11, "Bus 12", wxPoint(300, 250), wxSize(120, 30));
        m_check = new wxCheckBox(m_page, 20, "Upload", wxPoint(300, 250), wxSize(100, 18));
        m_portLabel = new wxStaticText(m_page, 30, "Port", wxPoint(300, 250), wxSize(60, 20));
        m_port = new wxTextCtrl(m_page, 31, "6605", wxPoint(300, 250), wxSize(80, 30));
        for (wxWindow* w : {(wxWindow*)m_nameLabel, (wxWindow*)m_name, (wxWindow*)m_check,
                            (wxWindow*)m_portLabel, (wxWindow*)m_port})
            m_sizes.push_back(w->GetSize());

        m_layout.m_pParent = m_page;
        m_layout.m_nStartX = 0;
        m_layout.m_nStartY = 25;
        // Added out of order: rows are arranged by number, entries in insertion order.
        m_layout.AddCtrl(2, 30, 6);
        m_layout.AddCtrl(2, 31, 4);
        m_layout.AddCtrl(0, 10, 25);
        m_layout.AddCtrl(0, 11, 10);
        m_layout.AddCtrl(0, 99, 50); // no such control: takes no room
        m_layout.AddCtrl(1, -1, 8);
        m_layout.AddCtrl(1, 20, 135);
        m_layout.AddCtrl(-3, 31, 1); // ignored
    }

    wxStaticText* m_nameLabel = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxCheckBox* m_check = nullptr;
    wxStaticText* m_portLabel = nullptr;
    wxTextCtrl* m_port = nullptr;
    std::vector<wxSize> m_sizes;
    CDlgRowLayout m_layout;
};

TEST_F(SettingsRowsTest, RowsLayOutAndCloseUpWhenOneIsHidden)
{
    ASSERT_EQ(m_sizes, (std::vector<wxSize>{{60, 20}, {120, 30}, {100, 18}, {60, 20}, {80, 30}}));
    EXPECT_EQ(m_layout.Rows().size(), 3u);
    m_layout.Arrange();
    // Row 0 at y 25 + gap 25; row 1 after 30 + 25; a spacer first, so the check box's gap counts.
    // A label's lines (shown from the top of its box) stand on the field's centre line.
    const int lines = m_nameLabel->GetBestSize().y;
    ASSERT_GT(lines, 8);
    EXPECT_EQ(m_nameLabel->GetPosition(), wxPoint(0, 50 + 15 - (lines - 1) / 2));
    EXPECT_EQ(m_name->GetPosition(), wxPoint(70, 50));
    EXPECT_EQ(m_check->GetPosition(), wxPoint(135, 88));
    EXPECT_EQ(m_portLabel->GetPosition(), wxPoint(0, 112 + 15 - (lines - 1) / 2)); // 80 + 18 + 8, then its own gap 6
    EXPECT_EQ(m_port->GetPosition(), wxPoint(64, 112));

    // Hiding row 1 moves the rows below up by its height plus its first gap.
    m_layout.ShowRow(1, kRowShowHide);
    EXPECT_FALSE(m_check->IsShown());
    EXPECT_EQ(m_check->GetPosition(), wxPoint(135, 88)); // nothing moves before Arrange
    m_layout.Arrange();
    EXPECT_EQ(m_portLabel->GetPosition(), wxPoint(0, 86 + 15 - (lines - 1) / 2));
    EXPECT_EQ(m_port->GetPosition(), wxPoint(64, 86));

    m_layout.ShowRow(1, kRowShowShow);
    EXPECT_TRUE(m_check->IsShown());
    m_layout.Arrange();
    EXPECT_EQ(m_portLabel->GetPosition(), wxPoint(0, 112 + 15 - (lines - 1) / 2));

    // Row 0 hidden: its controls take no room and row 1 starts at the top.
    m_layout.ShowRow(0, kRowShowHide);
    m_layout.Arrange();
    EXPECT_FALSE(m_name->IsShown());
    EXPECT_EQ(m_check->GetPosition(), wxPoint(135, 33));

    m_layout.ShowRow(-1, kRowShowHide);
    for (wxWindow* w : {(wxWindow*)m_nameLabel, (wxWindow*)m_name, (wxWindow*)m_check,
                        (wxWindow*)m_portLabel, (wxWindow*)m_port})
        EXPECT_FALSE(w->IsShown());
    m_layout.ShowRow(-1, kRowShowShow);
    EXPECT_TRUE(m_port->IsShown());
}

TEST_F(SettingsRowsTest, LabelTextStandsLevelWithTheFieldText)
{
    m_layout.Arrange();
    m_frame->Raise();
    // Read off the screen: the middle of the label's ink and of the edit's.
    wxImage shot;
    window_test::InkBand label, field;
    ASSERT_TRUE(window_test::WaitUntil([&] {
        m_page->Update();
        shot = CaptureWindowImage(m_page);
        if (!shot.IsOk())
            return false;
        label = window_test::FindInkBand(shot, m_nameLabel->GetRect());
        field = window_test::FindInkBand(shot, m_name->GetRect().Deflate(6, 5));
        return label.Found() && field.Found();
    }, 5000));
    EXPECT_NEAR(label.TwiceCentre(), field.TwiceCentre(), 1)
        << "label rows " << label.top << ".." << label.bottom << ", field rows " << field.top << ".." << field.bottom;
    // One font for both: the same height of ink for the same letters' kind.
    EXPECT_NEAR(label.Height(), field.Height(), 2);
}

TEST_F(SettingsRowsTest, ASpacerAfterAControlMakesTheRowOnePixelTaller)
{
    m_layout.AddCtrl(0, -1, 0);
    m_layout.Arrange();
    EXPECT_EQ(m_check->GetPosition(), wxPoint(135, 89));
}

TEST(RowLayoutWithoutWindow, DoesNothingWithoutAParent)
{
    CDlgRowLayout layout;
    layout.AddCtrl(0, 1, 5);
    layout.ShowRow(0, kRowShowHide);
    layout.Arrange();
    EXPECT_EQ(layout.Rows().at(0).front().visible, kRowShowShow);
    layout.Clear();
    EXPECT_TRUE(layout.Rows().empty());
}

} // namespace
