// The layout file applied to a real pane: listed controls move, unlisted and
// damaged ones get the empty rectangle, kept ids stay (a pane that laid
// itself out keeps what the file does not list); a top-level window
// stored off every monitor is brought back onto one, a control never moves
// but to where the file says.
#include "controls/layout/winpos_apply.h"

#include "event_pump.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

class WinPosApplyTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "winpos", wxPoint(40, 40), wxSize(500, 300));
        m_pane = new wxPanel(m_frame, wxID_ANY);
        for (int id = 1001; id <= 1006; ++id)
            m_buttons[id - 1001] = new wxButton(m_pane, id, wxString::Format("%d", id), wxPoint(200, 200),
                                                wxSize(70, 26));
        m_frame->Show();
        window_test::Pump(50);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxButton* Button(int id) const { return m_buttons[id - 1001]; }

    TempFolder m_folder{"winpos-apply"};
    wxFrame* m_frame = nullptr;
    wxPanel* m_pane = nullptr;
    wxButton* m_buttons[6] = {};
};

TEST_F(WinPosApplyTest, PaneControlsGoWhereTheFileSays)
{
    const std::string path = m_folder.File("WinPos.ini");
    WriteFileBytes(path, "[IDD_DLG_VOIP]\n"
                         "1001=10,20,110,40\n"
                         "1003=5,x7,3\n"          // inverted once converted
                         "1004=0,0,40000,30\n"    // beyond any sensible size
                         "1005=120,50,180,74\n"   // kept by the pane itself
                         "1006=9000,9000,9080,9024\n");
    ApplyWinPosSection(m_pane, kWinPosVoip, {1005}, path);
    window_test::Pump(50);

    EXPECT_EQ(Button(1001)->GetRect(), wxRect(10, 20, 100, 20));
    EXPECT_EQ(Button(1002)->GetRect(), wxRect(0, 0, 0, 0)); // not listed: disappears
    EXPECT_EQ(Button(1003)->GetRect(), wxRect(0, 0, 0, 0));
    EXPECT_EQ(Button(1004)->GetRect(), wxRect(0, 0, 0, 0));
    EXPECT_EQ(Button(1005)->GetRect(), wxRect(200, 200, 70, 26));

    // A control goes where the file puts it in its pane, even where no
    // monitor shows it: only top-level windows are brought back.
    EXPECT_EQ(Button(1006)->GetRect(), wxRect(9000, 9000, 80, 24));
}

TEST_F(WinPosApplyTest, ALaidOutPaneMovesOnlyTheListedControlsItAsksFor)
{
    const std::string path = m_folder.File("WinPos.ini");
    WriteFileBytes(path, "[IDD_DLG_TRACKBACK_CONTROL]\n"
                         "1001=10,20,110,40\n"
                         "1003=5,x7,3\n"       // damaged: keeps its place
                         "1004=30,60,90,84\n"); // listed, but the pane keeps it
    ApplyListedWinPos(m_pane, kWinPosTrackBackControl, [](int id) { return id != 1004; }, path);
    window_test::Pump(50);

    EXPECT_EQ(Button(1001)->GetRect(), wxRect(10, 20, 100, 20));
    for (int id : {1002, 1003, 1004})
        EXPECT_EQ(Button(id)->GetRect(), wxRect(200, 200, 70, 26)) << id;
}

TEST_F(WinPosApplyTest, AControlNearThePaneEdgeStaysInThePane)
{
    // The frame sits near the screen's right edge: a control at the pane's
    // right keeps its place instead of being pulled left onto the monitor.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    m_frame->Move(screen.GetRight() - 120, 40);
    window_test::WaitUntil([&] { return m_frame->GetPosition().x > screen.GetRight() - 200; }, 3000);
    window_test::Pump(50);
    MoveCtrlToWinPos(Button(1001), {300, 10, 380, 34});
    window_test::Pump(50);
    EXPECT_EQ(Button(1001)->GetRect(), wxRect(300, 10, 80, 24));
}

TEST_F(WinPosApplyTest, ATopLevelWindowStoredOffScreenComesBackOnScreen)
{
    MoveCtrlToWinPos(m_frame, {-3000, -2000, -2600, -1700});
    window_test::Pump(100);
    const wxRect rect = m_frame->GetRect();
    EXPECT_EQ(rect.GetSize(), wxSize(400, 300));
    EXPECT_NE(wxDisplay::GetFromPoint(rect.GetTopLeft()), wxNOT_FOUND) << rect.x << "," << rect.y;

    // A visible stored position is applied as it stands.
    MoveCtrlToWinPos(m_frame, {30, 40, 430, 340});
    window_test::Pump(100);
    EXPECT_EQ(m_frame->GetRect(), wxRect(30, 40, 400, 300));
}

} // namespace
