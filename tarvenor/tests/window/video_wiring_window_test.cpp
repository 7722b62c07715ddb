// The video windows a main window makes reach that main window through the
// root's connections: the record page's band presses its top-bar buttons and
// a found row plays its range on its track page; the camera pane's voice and
// PTZ pages act on the main window around the pane, and on nothing when no
// main window holds it.
#include "base/module_path.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wire_video.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <utility>

namespace video_wiring_window_test {

using window_test::Pump;
using window_test::WaitUntil;

class VideoWiringWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        // The work area's layout, whatever an earlier test left.
        CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
        m_savedLayout = {layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
        layout.SetCurLayoutType(0, 0);
    }
    void TearDown() override
    {
        if (m_main)
            m_main->Destroy();
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
    }

    // A main window with its pages and work area, shown.
    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
        EXPECT_TRUE(m_main->CreatePermanentChildren());
        m_main->SetSize(20, 20, 1000, 700);
        m_main->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
        return m_main;
    }

    // A panel in a frame of its own, outside any main window.
    wxPanel* LoosePanel()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "loose", wxPoint(20, 20), wxSize(200, 150));
        return new wxPanel(m_frame);
    }

    CMelbrantDlg* m_main = nullptr;
    wxFrame* m_frame = nullptr;
    std::pair<int, int> m_savedLayout;
};

TEST_F(VideoWiringWindowTest, RecordPageBandAndRowsReachTheMainWindowThatMadeThePage)
{
    // The edition whose record page has the band.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 18);
    CMelbrantDlg* main = OpenMain();
    auto* page = dynamic_cast<CDlgRecSearch*>(main->GetRecSearch());
    ASSERT_NE(page, nullptr);
    CDlgQuibResAndBack* band = page->GetBand();
    ASSERT_NE(band, nullptr);
    ASSERT_FALSE(page->IsShown());

    // The band's record button asks the top bar, which shows the page.
    wxCommandEvent press(wxEVT_BUTTON, band->GetRecordButton()->GetId());
    press.SetEventObject(band->GetRecordButton());
    band->GetRecordButton()->ProcessWindowEvent(press);
    ASSERT_TRUE(WaitUntil([&] { return page->IsShown(); }, 5000));

    // A found row of a device the fleet does not hold (no vehicle, so no
    // query starts): its track playback fills the track page's form.
    SearchFileEntry entry;
    entry.file.iYear = 2025;
    entry.file.iMonth = 3;
    entry.file.iDay = 14;
    entry.file.iBegin = 8 * 3600 + 5 * 60;
    entry.file.iEnd = 17 * 3600 + 45 * 60 + 30;
    std::snprintf(entry.file.szDevIDNO, sizeof entry.file.szDevIDNO, "%s", "no-such-device");
    std::snprintf(entry.file.szFile, sizeof entry.file.szFile, "%s", "/rec/a.264");
    entry.fileType = 2;
    entry.location = 1;
    CDlgRecSearchInfo* list = page->GetInfo();
    wnd::Send(list->GetTargetId(), rec_condition::UM_REC_SEARCH_FILE, 0, 0, wnd::MessagePayload::Copy(entry));
    ASSERT_EQ(list->GetRowCount(), 1);
    list->ShowNewRows();
    list->GetFileList()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->RunCommand(CDlgRecSearchInfo::ID_TRACK_PLAYBACK);
    std::wstring vehicle;
    wxDateTime begin, end;
    ASSERT_TRUE(main->GetTrackPage()->GetQueryForm(vehicle, begin, end));
    EXPECT_EQ(begin.Format("%Y-%m-%d %H:%M:%S"), "2025-03-14 08:05:00");
    EXPECT_EQ(end.Format("%Y-%m-%d %H:%M:%S"), "2025-03-14 17:45:30");
}

TEST_F(VideoWiringWindowTest, CameraPanePagesActOnTheMainWindowAroundThePaneOnly)
{
    CMelbrantDlg* main = OpenMain();
    CDlgPaneCam* cam = main->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    CDlgPanePreview* preview = main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    CDlgPaneView* view = preview->GetCurPaneView();
    ASSERT_NE(view, nullptr);

    const CDlgVoIP::Environment voice = wiring::VoicePageEnvironment(*cam);
    EXPECT_FALSE(voice.previewSoundOn());
    view->OnSoundButton();
    ASSERT_TRUE(preview->IsPreviewSoundOn());
    EXPECT_TRUE(voice.previewSoundOn());
    voice.previewSoundOff();
    EXPECT_FALSE(preview->IsPreviewSoundOn());
    EXPECT_EQ(voice.audioVolume(), 100);

    // Outside a main window there is no preview and no focus cell to command.
    wxPanel* loose = LoosePanel();
    const CDlgVoIP::Environment looseVoice = wiring::VoicePageEnvironment(*loose);
    view->OnSoundButton();
    ASSERT_TRUE(preview->IsPreviewSoundOn());
    EXPECT_FALSE(looseVoice.previewSoundOn());
    looseVoice.previewSoundOff();
    looseVoice.muteAllPreviewCells();
    EXPECT_TRUE(preview->IsPreviewSoundOn());
    const auto loosePad = wiring::PtzPadHostWithin(*loose);
    EXPECT_EQ(loosePad->SendPtzCommand(2, 0, 5), 0);
    EXPECT_EQ(loosePad->PictureControl(11, 0), 0);
}

} // namespace video_wiring_window_test
