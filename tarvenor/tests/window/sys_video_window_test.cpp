// The video settings page as a real window in a plain host frame, driven by
// keys and clicks: the buffer-time checks, stored times outside 2 to 20, the
// picture count's restart and close, edition 0's close lists, the close
// times shown again when the page is selected, and the forced drawing mode
// handed to the drawing surface.
#include "components/libvideodraw/videodraw.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/tests/window/settings_page_test_env.h"

#include <wx/checkbox.h>

namespace sys_video_window_test {

using settings_page_test::Pump;
using settings_page_test::WaitUntil;

constexpr int kDelayMin = 1003;
constexpr int kDelayMax = 1005;
constexpr int kVoiceClose = 1262;
constexpr int kVideoClose = 1542;
constexpr int kAutoClose = 1543;
constexpr int kViewCount = 1544;
constexpr int kForceDdraw = 1072;

class SysVideoWindowTest : public settings_page_test::SettingsPageFixture<CDlgSysVideo> {
protected:
    std::vector<std::wstring> Entries(int id) const
    {
        std::vector<std::wstring> entries;
        CComboBox* combo = m_page->GetCombo(id);
        for (int i = 0; i < combo->GetItemCount(); ++i)
            entries.push_back(combo->GetLBText(i).ToStdWstring());
        return entries;
    }
    std::wstring Shown(int id) const { return m_page->GetCombo(id)->GetValue().ToStdWstring(); }
    std::wstring Minutes(int n) const { return settings_page::FormatNumbers(Text(39039), {n}); }
};

TEST_F(SysVideoWindowTest, BufferTimesAreCheckedBeforeAnythingIsSaved)
{
    Settings().WriteIniStr(INI_ID_DELAYMINSEC, L"0");
    Settings().WriteIniStr(INI_ID_DELAYMAXSEC, L"30");
    Settings().WriteIniInt(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, 4);
    Open();
    // Stored times outside 2 to 20 show as the nearest bound.
    EXPECT_EQ(m_page->GetEdit(kDelayMin)->GetValue(), "2");
    EXPECT_EQ(m_page->GetEdit(kDelayMax)->GetValue(), "20");
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("sys_video_page.png")));

    // Equal times: the order tip, and nothing written.
    Retype(m_page->GetEdit(kDelayMin), "5");
    Retype(m_page->GetEdit(kDelayMax), "5");
    ClickSave();
    ASSERT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(39023)}));
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_DELAYMINSEC), L"0");
    EXPECT_TRUE(restarts.empty());

    // Below 2: the range message, and the focus on the bad edit.
    Retype(m_page->GetEdit(kDelayMin), "1");
    Retype(m_page->GetEdit(kDelayMax), "8");
    ClickSave();
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[1], L"The buffer time must be a number from 2 to 20 seconds.");
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_page->GetEdit(kDelayMin); }, 5000));
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_DELAYMAXSEC), L"30");
    EXPECT_TRUE(restarts.empty());

    // Valid times and 6 pictures: the restart question (bit 1), its Yes
    // closing the host, and the values written.
    Retype(m_page->GetEdit(kDelayMin), "4");
    Choose(m_page->GetCombo(kViewCount), 1);
    EXPECT_EQ(Shown(kViewCount), Text(82300));
    restartAnswer = 6;
    ClickSave();
    EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_TRUE(WaitUntil([&] { return m_host->closeRequests == 1; }, 5000));
    EXPECT_EQ(m_messages.texts.size(), 2u); // no "saved" tip when the host closes
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_DELAYMINSEC), 4);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_DELAYMAXSEC), 8);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM), 6);
}

TEST_F(SysVideoWindowTest, EditionZeroClosesOnlyAfterThreeToTenMinutes)
{
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 0);
    Settings().WriteIniInt(INI_ID_VIDEO_COLSE, 100); // no entry: the first is shown
    Settings().WriteIniInt(INI_ID_VIDEO_AUTO_COLSE, 240);
    Open();
    std::vector<std::wstring> expected;
    for (int minutes = 3; minutes <= 10; ++minutes)
        expected.push_back(Minutes(minutes));
    for (int id : {kVoiceClose, kVideoClose, kAutoClose})
        EXPECT_EQ(Entries(id), expected) << id;
    EXPECT_EQ(Shown(kVideoClose), Minutes(3));
    EXPECT_EQ(Shown(kAutoClose), Minutes(4));

    // Nothing that needs a restart: the "saved" tip, the host stays open.
    Choose(m_page->GetCombo(kAutoClose), 2);
    ClickSave();
    EXPECT_EQ(restarts, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(10010)}));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_VIDEO_AUTO_COLSE), 360);
    Pump(50);
    EXPECT_EQ(m_host->closeRequests, 0);
}

TEST_F(SysVideoWindowTest, SelectingThePageShowsTheStoredCloseTimesAgain)
{
    Settings().WriteIniInt(INI_ID_VIDEO_COLSE, 0);
    Settings().WriteIniInt(INI_ID_VIDEO_AUTO_COLSE, 0);
    Open();
    EXPECT_EQ(Shown(kVideoClose), Text(39040));
    // Another window changes both times while the page is hidden.
    Settings().WriteIniInt(INI_ID_VIDEO_COLSE, 600);
    Settings().WriteIniInt(INI_ID_VIDEO_AUTO_COLSE, 1800);
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), settings_msg::UM_VIDEO_PAGE_SHOWN));
    ASSERT_TRUE(WaitUntil([&] { return Shown(kVideoClose) == Minutes(10) && Shown(kAutoClose) == Minutes(30); }, 5000));
}

TEST_F(SysVideoWindowTest, SavingTheForcedDrawingModeTellsTheDrawingSurface)
{
    Settings().WriteIniInt(INI_ID_IS_FORCE_DDRAW, 0);
    VIDEODRAW_SetDdrawMode(0);
    Open();
    wxCheckBox* check = m_page->GetCheck(kForceDdraw);
    ASSERT_TRUE(check->IsShown()) << "the surface rotates, so the row is shown";
    window_test::ClickAt(check);
    ASSERT_TRUE(WaitUntil([&] { return check->GetValue(); }, 5000));
    ClickSave();
    ASSERT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_IS_FORCE_DDRAW) == 1; }, 5000));
    EXPECT_EQ(VIDEODRAW_GetDdrawMode(), 1);
    VIDEODRAW_SetDdrawMode(0);
}

} // namespace sys_video_window_test
