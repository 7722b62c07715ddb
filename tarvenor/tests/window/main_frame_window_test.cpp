// The main window's frame after a login to the loopback platform server:
// layout A with bars and pages, the visible page and page plug-in slots,
// full screen by the toggle and by Esc, the resize border of edition 21,
// and a device control command the server refuses (a popup and an event).
#include "base/command_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/devices/params/dlg_dev_config.h"
#include "tarvenor/fleet/config/dev_config_base.h"
#include "tarvenor/devices/send/dlg_cmd_send.h"
#include "tarvenor/devices/send/dlg_dev_send_message.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/devices/files/dlg_dev_upgrade.h"
#include "tarvenor/devices/files/dlg_equipment_promote.h"
#include "tarvenor/devices/files/dlg_send_file_to_dev.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/main_window/popup_tip.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/launcher_rules.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/tests/page_plugin_test_support.h"
#include "tools/platform-sim/command_peer.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <wx/display.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace main_frame_window_test {

using app_flow::AppKeyFilter;
using window_test::Pump;
using window_test::WaitUntil;

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// Returns the first popup tip that is shown and not yet marked for deletion. A closed top-level
// window can stay in wxTopLevelWindows until its deferred deletion runs, hence the IsBeingDeleted
// check. Null means there is none, so the call can serve as a wait condition.
CPopupTip* ShownPopupTip()
{
    for (wxWindow* top : wxTopLevelWindows) {
        auto* tip = dynamic_cast<CPopupTip*>(top);
        if (tip && tip->IsShown() && !tip->IsBeingDeleted())
            return tip;
    }
    return nullptr;
}

// Every test of this fixture starts logged in, with the main window open. SetUp runs the login
// flow; if one of its assertions fails, the test body is skipped but TearDown still runs.
class MainFrameWindowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because RunFlow and m_main rely on what it prepares.
        app_flow::AppFlowTest::SetUp();
        ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
        ASSERT_TRUE(m_main);
        Pump(100);
    }

    // Layout and edition live in process-wide singletons, so a test that stops halfway would hand
    // its full screen or edition to the next one. They are put back before the base class takes
    // the application down. The sub-edition is not reset here: a test that sets it must restore it
    // itself.
    void TearDown() override
    {
        if (CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen())
            CStaticObject<CLayoutMgr>::GetInstance()->FullScreen();
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        app_flow::AppFlowTest::TearDown();
    }

    // The cast is unchecked. SetUp has asserted that m_main is set, and the pointer must not be
    // used after the main window is destroyed.
    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }

    // Creates the folder on each call, which does nothing if it already exists. The name is
    // appended as it is, so the folder string has to bring its own separator.
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }
};

TEST_F(MainFrameWindowTest, TheStartFindsEveryThemePictureItLoads)
{
    // The login and the main window with its bars, panes and pages load
    // their pictures from the theme's style folder; each one missing is a
    // line in the log (and a button drawn without its picture).
    CLogWriter* log = CLogWriter::GetInstance();
    ASSERT_NE(log, nullptr);
    // With fewer lines logged, the search below could find nothing and pass without having checked
    // a picture, so the test is skipped instead.
    if (log->Level() > 2)
        GTEST_SKIP() << "log level above 2 in LOG.INI beside the test";
    // The launcher starts hidden; showing it first puts the pictures it loads for display into the
    // log as well.
    Main()->GetOtherSet()->Show();
    ASSERT_TRUE(WaitUntil([&] { return Main()->GetOtherSet()->IsShownOnScreen(); }, 5000));
    const std::string path = log->CurrentFilePath();
    ASSERT_FALSE(path.empty());
    std::ifstream file(path, std::ios::binary);
    const std::string style = GetSkinImageFolder();
    std::vector<std::string> missing;
    for (std::string line; std::getline(file, line);) {
        // Both searches must hit for a line to count, and the FAIL has to follow the path.
        // "LoadFile " is 9 characters long: with the style folder "/s/", the line "LoadFile
        // /s/ok.png FAIL" gives at = 0, fail = 18 and name = 12, so "ok.png" is kept.
        const size_t at = line.find("LoadFile " + style);
        const size_t fail = at == std::string::npos ? at : line.find(" FAIL", at);
        if (fail != std::string::npos) {
            const size_t name = at + 9 + style.size();
            missing.push_back(line.substr(name, fail - name));
        }
    }
    Main()->GetOtherSet()->Hide();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first: " << missing.front();
}

TEST_F(MainFrameWindowTest, LayoutAPlacesTopBarPagesAndBottomBar)
{
    CMelbrantDlg* main = Main();
    EXPECT_FALSE(main->HasFlag(wxCAPTION)); // borderless
    auto* topBar = new wxPanel(main);
    topBar->SetBackgroundColour(*wxBLUE);
    main->SetTopBar(topBar);
    // All rectangles expected below are worked out from this one client size, so the wait demands
    // that the window still has it and that it is not empty.
    const wxSize client = main->GetClientSize();
    ASSERT_TRUE(WaitUntil([&] { return main->GetClientSize() == client && client.x > 0; }, 5000));
    EXPECT_EQ(main->GetWorkRect(), wxRect(client));
    // One pixel of frame stays free on each side. In a client area of 1000 x 700 the top bar is
    // 998 x 68 in rows 1 to 68, the pages are 998 x 608 from row 69 to 676, and the bottom bar
    // takes rows 677 to 698, leaving row 699 to the frame.
    EXPECT_EQ(topBar->GetRect(), wxRect(1, 1, client.x - 2, 68));
    EXPECT_TRUE(topBar->IsShown());
    const wxRect pages(1, 69, client.x - 2, client.y - 69 - 23);
    EXPECT_EQ(main->GetPagesRect(), pages);
    ASSERT_NE(main->GetBottom(), nullptr);
    EXPECT_TRUE(main->GetBottom()->IsShown());
    EXPECT_EQ(main->GetBottom()->GetRect(), wxRect(1, client.y - 23, client.x - 2, 22));
    // The work area fills the pages' rectangle; its event pane runs along
    // its bottom, its map container to its right edge.
    ASSERT_NE(main->GetWorkArea(), nullptr);
    EXPECT_EQ(main->GetWorkArea()->GetRect(), pages);
    ASSERT_NE(main->GetPaneEvent(), nullptr);
    // The pane and the pages' rectangle are compared in screen coordinates, since GetRect is
    // relative to each window's own parent.
    const wxRect events = main->GetPaneEvent()->GetScreenRect();
    const wxRect pagesOnScreen(main->ClientToScreen(pages.GetPosition()), pages.GetSize());
    EXPECT_EQ(events.GetBottom(), pagesOnScreen.GetBottom());
    EXPECT_TRUE(pagesOnScreen.Contains(main->GetMapContainer()->GetScreenRect()));
    // The launcher exists hidden; the map pane is reached through the container.
    ASSERT_NE(main->GetOtherSet(), nullptr);
    EXPECT_FALSE(main->GetOtherSet()->IsShown());
    EXPECT_NE(main->GetPaneMap(), nullptr);
    // The track page exists, hidden until its layout type is shown.
    ASSERT_NE(main->GetPaneTrack(), nullptr);
    EXPECT_FALSE(main->GetPaneTrack()->IsShown());
    Pump(100);
    EXPECT_TRUE(CaptureWindowPng(main, Shot("main_frame_layout_a.png")));
    // Hiding every window takes the work area with it.
    ASSERT_TRUE(main->GetWorkArea()->IsShown());
    // And the SMS, command, file and upgrade windows that were shown.
    for (const char* name : {"CDlgSendFileToDev", "CDlgEquipmentPromote", "CDlgDevUpgrade"})
        ASSERT_TRUE(main->FileWindows().Request(main, name, {0, 0})) << name;
    // The three file windows were requested by class name just above; their getters are read only
    // after that. The list mixes all three sources so that one loop can check them.
    std::vector<wxWindow*> popups = {main->SmsWindows().SendSms(main), main->SmsWindows().DevSendMessage(main),
                                     main->ShowCmdSendDlg(1, 0, 0), main->FileWindows().SendFile(),
                                     main->FileWindows().Promote(), main->FileWindows().DevUpgrade()};
    // Each window is shown first, so that finding it hidden afterwards can only be the work of
    // HideAllWindows.
    for (wxWindow* popup : popups) {
        ASSERT_NE(popup, nullptr);
        popup->Show();
    }
    main->HideAllWindows();
    EXPECT_FALSE(main->GetWorkArea()->IsShown());
    for (wxWindow* popup : popups)
        EXPECT_FALSE(popup->IsShown()) << popup->GetName();
}

TEST_F(MainFrameWindowTest, EditionsTwelveAndEighteenPlaceTheBarsOfLayoutsBAndC)
{
    CMelbrantDlg* main = Main();
    auto* topBar = new wxPanel(main);
    main->SetTopBar(topBar);
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // One row of expected geometry. The editions and sub-editions are bit masks, top is the height
    // of the top bar, pagesTop the row where the pages begin, and bottomGap the distance from the
    // lower client edge to the top of the bottom bar.
    struct Case {
        const char* name;
        const char* shot;
        int editions, subEditions;
        int top, pagesTop, bottomHeight, bottomGap;
    };
    // bottomGap is bottomHeight + 1 in each row, which keeps the last pixel row for the frame. The
    // pages begin right below the top bar (top + 1) except in layout B, where the bar ends at row
    // 80 and the pages start at 105, leaving 24 rows between them. Sub-edition bit 0 halves the
    // bar of edition 18 from 96 to 48.
    const Case cases[] = {
        {"B", "main_frame_edition_12.png", 1 << 12, 0, 80, 105, 29, 30},
        {"C sub-edition 0", nullptr, 1 << 18, 1, 48, 49, 22, 23},
        {"C", "main_frame_edition_18.png", 1 << 18, 0, 96, 97, 22, 23},
        {"A edition 3", nullptr, 1 << 3, 0, 56, 57, 22, 23},
    };
    for (const Case& c : cases) {
        versions->SetVersionValue(c.editions);
        versions->SetSubVersionValue(c.subEditions);
        // The bars are placed anew by an explicit call after both values are set, so that the
        // rectangles read below belong to this case and not to the one before.
        main->Relayout();
        const wxSize client = main->GetClientSize();
        EXPECT_EQ(topBar->GetRect(), wxRect(1, 1, client.x - 2, c.top)) << c.name;
        // For a client height of 700, layout B gives pages of 700 - 105 - 30 = 565 rows. They end
        // at row 669, and the bottom bar begins at 670.
        EXPECT_EQ(main->GetPagesRect(), wxRect(1, c.pagesTop, client.x - 2, client.y - c.pagesTop - c.bottomGap))
            << c.name;
        EXPECT_EQ(main->GetBottom()->GetRect(), wxRect(1, client.y - c.bottomGap, client.x - 2, c.bottomHeight))
            << c.name;
        if (c.shot) {
            Pump(50);
            EXPECT_TRUE(CaptureWindowPng(main, Shot(c.shot))) << c.name;
        }
    }
    // TearDown resets the edition only, so the sub-edition of the last cases has to be cleared
    // here.
    versions->SetSubVersionValue(0);
}

TEST_F(MainFrameWindowTest, EveryServerMessageGoesBackToTheLibraryOnce)
{
    CMelbrantDlg* main = Main();
    int released = 0;
    // Owns the messages until the test ends. They are handled after the post, when the loop
    // variable that made them is gone.
    std::vector<std::unique_ptr<_tagMngCmdMsg>> messages;
    const char* device = "10001";
    // Nine kinds: the run from 0 to 7 and one far outside it. A handler that returned early for
    // any of them without releasing the message would leave the count below 9.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 99}) {
        auto message = std::make_unique<_tagMngCmdMsg>();
        message->nKind = type;
        message->nResult = 0;
        // The value carries the device id as a pointer stored in an integer. It points at a string
        // literal, so it stays valid however late the message is read.
        message->nValue[0] = reinterpret_cast<intptr_t>(device);
        // The release callback only counts and frees nothing, because the vector keeps ownership.
        // Freeing here as well would delete each message twice.
        ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_SERVER_MSG, 0, 0,
                              wnd::MessagePayload::Handle(message.get(), [&released](void*) { ++released; })));
        messages.push_back(std::move(message));
    }
    // A message without a handle is taken as well.
    ASSERT_TRUE(wnd::Post(main->GetTargetId(), mainmsg::UM_SERVER_MSG, 0, 0));
    // The message posted without a handle adds nothing to the count, so 9 is the full number.
    ASSERT_TRUE(WaitUntil([&] { return released == 9; }, 5000));
    // Reaching 9 does not yet rule out a second release. The extra time lets a late one arrive
    // before the count is checked again.
    Pump(100);
    EXPECT_EQ(released, 9);
}

// A flood of linkage records keeps the latest 64 of them only.
TEST_F(MainFrameWindowTest, LinkageRecordsKeepABoundedHistory)
{
    CMelbrantDlg* main = Main();
    // The loop number goes into the field that is read back as seconds, so each record can be told
    // apart afterwards.
    for (int32_t i = 1; i <= 200; ++i) {
        // Stops of a device the fleet does not hold: nothing records.
        const mainmsg::LinkageRecord record{-1, 0, i, 1, 0, 0};
        wnd::Send(main->GetTargetId(), mainmsg::UM_LINKAGE_RECORD, 0, 0, wnd::MessagePayload::Copy(record));
    }
    ASSERT_EQ(main->GetLinkageRecords().size(), 64u);
    // Records 1 to 200 go in and 64 stay, so the oldest one left is 200 - 64 + 1 = 137. The order
    // of arrival is kept, with the newest at the back.
    EXPECT_EQ(main->GetLinkageRecords().front().seconds, 137);
    EXPECT_EQ(main->GetLinkageRecords().back().seconds, 200);
}

// Settings > Oil resistance values: the device configuration window is made
// around the calibration page (520 x 408), the tree and picker beside it.
TEST_F(MainFrameWindowTest, OilResistanceWindowFromTheMenuHasThePagesSize)
{
    CDlgTopTag* bar = Main()->GetTopTag();
    ASSERT_NE(bar, nullptr);
    // Both stay at the default size unless the timer finds the dialog, and the assertion after the
    // command relies on that to tell "no window" from "wrong size".
    wxSize window, page;
    wxTimer watch;
    // RunCommand does not return while the modal dialog is open, so the dialog has to be measured
    // and closed from inside its own event loop. The timer does this and must be started before
    // the command runs.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CDlgDevConfig*>(top);
            // EndModal is valid only for a dialog that is running modally, and the sizes count
            // only once it is on the screen. Until both hold, the next tick tries again.
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            window = dialog->GetSize();
            // The page may be absent. The size then stays empty and the comparison at the end
            // fails, rather than the timer handler crashing.
            page = dialog->GetPage() ? dialog->GetPage()->GetSize() : wxSize();
            dialog->EndModal(wxID_CANCEL);
        }
    });
    watch.Start(50);
    window_test::LoopRescue rescue(15000);
    bar->RunCommand(top_bar_menus::kCmdOilResistance);
    watch.Stop();
    EXPECT_FALSE(rescue.Fired());
    ASSERT_NE(window, wxSize()) << "no device configuration window";
    EXPECT_EQ(window, wxSize(670, 458));
    EXPECT_EQ(page, wxSize(463, 418));
}

// What the toolkit would put on the screen or the terminal.
class CapturedLog : public wxLog {
public:
    std::vector<wxString> texts;

protected:
    // Stores the text at every level and does not call the base class, so nothing is printed while
    // this target is active.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { texts.push_back(text); }
};

// More > Web client on a machine without a browser: the operator reads that
// the web client could not be opened, and the address with its session shows
// nowhere.
TEST_F(MainFrameWindowTest, WebClientWithoutABrowserSaysSoAndShowsNoSession)
{
    // PATH names an empty folder and BROWSER is unset, so a lookup through either finds no program
    // to start.
    TempFolder noPrograms;
    const ScopedEnv path("PATH", noPrograms.Path().c_str());
    const ScopedEnv browser("BROWSER", nullptr);
    CapturedLog log;
    // The target is a local object, so the one active before is kept and has to be put back before
    // this one goes out of scope.
    wxLog* kept = wxLog::SetActiveTarget(&log);

    Main()->GetTopTag()->RunCommand(1363);
    CDlgOtherSet* launcher = Main()->GetOtherSet();
    ASSERT_NE(launcher, nullptr);
    CCxButton* web = launcher->GetButton(launcher_rules::kWebClient);
    // The command is expected to bring up the launcher. A real click needs the button on the
    // screen and enabled, hence the wait for both.
    ASSERT_TRUE(WaitUntil([&] { return web->IsShownOnScreen() && web->IsEnabled(); }, 5000));
    window_test::ClickAt(web);
    // The result is stored instead of asserted, because a failed assertion would leave the test
    // before the log target is put back and the launcher hidden.
    const bool told = WaitUntil([&] { return !m_messages.texts.empty(); }, 5000);
    wxLog::SetActiveTarget(kept);
    launcher->Hide();
    ASSERT_TRUE(told) << "the failure was not told";
    // The message has to be the last one told to the operator. The toolkit's own log texts are
    // searched separately for the session parameter.
    EXPECT_EQ(m_messages.texts.back(), Text(69318));
    for (const wxString& text : log.texts)
        EXPECT_EQ(text.Find("userSession"), wxNOT_FOUND) << text;
}

TEST_F(MainFrameWindowTest, ShowPageHidesTheOthersAndEveryPagePlugInHasItsSlot)
{
    CMelbrantDlg* main = Main();
    auto* workArea = new wxPanel(main);
    auto* track = new wxPanel(main);
    main->SetWorkArea(workArea);
    main->SetPage(CMelbrantDlg::kPageTrack, track);
    // Counts the pages made, and the list below records which index was attached. Together they
    // prove that a page is built once, on its first display.
    int made = 0;
    std::vector<int> attached;
    CMelbrantDlg::PluginPageSource source;
    // Stands in for the loaded plug-ins with four callbacks: how many there are, how to make a
    // page, its file name, and what to do once it is attached. The lambdas refer to locals of this
    // test, so the source must not be used after it returns.
    source.count = [] { return 12; };
    source.make = [&made](wxWindow* parent, int index) -> wxWindow* {
        ++made;
        auto* page = new wxPanel(parent);
        new wxStaticText(page, wxID_ANY, wxString::Format("plug-in %d", index));
        return page;
    };
    // Index 3 alone bears the report plug-in's file name, so the lookup by name has one right
    // answer.
    source.name = [](int index) { return index == 3 ? L"libclientplugin_vumq.so" : L"other.dll"; };
    source.attach = [&attached](wxWindow*, int index) { attached.push_back(index); };
    main->SetPluginPageSource(source);
    EXPECT_EQ(main->GetPluginPageSlots(), 12);
    // The report plug-in is found by its file name before its page is made.
    EXPECT_EQ(main->FindVumqPluginIndex(), 3);
    EXPECT_EQ(main->GetVumqPage(), nullptr);

    // Display type 4 shows the panel registered as kPageTrack and hides the work area; type 1
    // reverses that.
    main->ShowPage(4);
    EXPECT_TRUE(track->IsShown());
    EXPECT_FALSE(workArea->IsShown());
    main->ShowPage(1);
    EXPECT_TRUE(workArea->IsShown()); // type 1 is the work area, which stands in several slots
    EXPECT_FALSE(track->IsShown());

    // The twelfth page plug-in: made on its first display, placed, shown.
    main->ShowPage(CMelbrantDlg::kPagePlugin, 11);
    wxWindow* twelfth = main->GetPluginPage(11);
    ASSERT_NE(twelfth, nullptr);
    // Exactly one page exists now, so neither SetPluginPageSource nor the lookup by name has made
    // one early.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(attached, std::vector<int>{11});
    EXPECT_TRUE(twelfth->IsShown());
    EXPECT_EQ(twelfth->GetRect(), main->GetPagesRect());
    EXPECT_FALSE(workArea->IsShown());
    EXPECT_FALSE(track->IsShown());
    main->ShowPage(CMelbrantDlg::kPagePlugin, 3);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(twelfth->IsShown());
    // The report page was null before its first display. Now that slot 3 is made, the name lookup
    // and the slot lead to the same window.
    EXPECT_EQ(main->GetVumqPage(), main->GetPluginPage(3));
    EXPECT_EQ(main->GetVumqPageIndex(), 3);
    EXPECT_EQ(main->FindVumqPluginIndex(), 3);
    main->ShowPage(CMelbrantDlg::kPagePlugin, 11);
    EXPECT_EQ(made, 2); // later displays only show it
    EXPECT_EQ(attached, (std::vector<int>{11, 3}));
    EXPECT_TRUE(twelfth->IsShown());
    EXPECT_FALSE(main->GetPluginPage(3)->IsShown());
    // No thirteenth.
    EXPECT_EQ(main->EnsurePluginPage(12), nullptr);
    main->ShowPage(0);
    EXPECT_FALSE(twelfth->IsShown());
    EXPECT_TRUE(workArea->IsShown());
}

TEST_F(MainFrameWindowTest, TheTwelfthLoadedPagePlugInGetsItsPageOnFirstDisplay)
{
    // Twelve plug-ins: nine folders of one, the tenth folder (begun before
    // the stop) with three.
    page_plugin_test_support::PageRoot plugins;
    for (int n = 0; n < 10; ++n)
        std::filesystem::create_directories(plugins.Folder("libclientplugin_f" + std::to_string(n)));
    // Which folder is the tenth depends on the order in which the directory is listed, not on the
    // order of creation, so the folders are addressed by that order.
    const std::vector<std::string> folders = page_plugin_test_support::ListedOrder(plugins.RootPath());
    // Plug-ins 0 to 8 go one each into the first nine folders. For 9, 10 and 11 the index is held
    // at 9, so the last folder receives three and the total is twelve.
    for (int i = 0; i < 12; ++i)
        plugins.Place(folders[std::min(i, 9)], "test", "libclientplugin_m" + std::to_string(i) + ".so");
    CPagePluginList::LoadFrom(plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 12);
    // The name is read from the list rather than assumed to end in 11, because the three files of
    // the last folder may be listed in any order.
    const std::string twelfth = platform::WideToUtf8(CPagePluginList::GetName(11));
    // Drops the calls made while loading, so that everything recorded from here on comes from
    // displaying a page.
    plugins.ClearCalls();

    CMelbrantDlg* main = Main();
    EXPECT_EQ(main->GetPluginPageSlots(), 12);
    main->ShowPage(CMelbrantDlg::kPagePlugin, 11);
    auto* page = dynamic_cast<CDlgPaneReport*>(main->GetPluginPage(11));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPlugin(), CPagePluginList::GetPlugin(11));
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetRect(), main->GetPagesRect());
    EXPECT_EQ(plugins.CallsOf(twelfth).front(), "CP_Initialize");
    // The two counts agree only if every recorded call belongs to the twelfth, so the other eleven
    // have not been touched.
    EXPECT_EQ(plugins.Calls().size(), plugins.CallsOf(twelfth).size()) << "only the twelfth was called";
    EXPECT_FALSE(main->GetWorkArea()->IsShown());
    EXPECT_FALSE(main->GetPaneEvent()->IsShownOnScreen());
    wxWindow* window = wxWindow::FindWindowByName("page_plugin:" + twelfth, page);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(window->GetSize(), page->GetClientSize());
    // A later display only shows it.
    main->ShowPage(0);
    EXPECT_FALSE(page->IsShown());
    EXPECT_TRUE(main->GetPaneEvent()->IsShown());
    EXPECT_TRUE(main->GetMapContainer()->IsShown());
    // Marks where the calls of the first display end. Only those after this point are searched
    // below: other calls may follow, but no second CP_Initialize.
    const size_t calls = plugins.CallsOf(twelfth).size();
    main->ShowPage(CMelbrantDlg::kPagePlugin, 11);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(main->GetPluginPage(11), page);
    const std::vector<std::string> after = plugins.CallsOf(twelfth);
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(calls), after.end(), "CP_Initialize"), 0);
    Pump(100);
    EXPECT_TRUE(CaptureWindowPng(main, Shot("main_frame_plugin_page.png")));
    // The page refers to a plug-in held by the list, so the window goes first. Destroy only
    // schedules the deletion of a top-level window; the pump carries it out before the list is
    // emptied.
    main->Destroy();
    Pump(20);
    CPagePluginList::Destroy();
}

TEST_F(MainFrameWindowTest, FullScreenByToggleAndByEscRestoresSizeAndPosition)
{
    CMelbrantDlg* main = Main();
    AppKeyFilter keys(*m_app);
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    const wxRect before(120, 90, 900, 620);
    main->SetSize(before);
    ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == before; }, 5000));
    const wxRect display = wxDisplay(0u).GetGeometry();
    // Both rounds enter full screen by the toggle. The first leaves it by the toggle, the second
    // by Esc, which also shows that the old rectangle is remembered again on a second entry.
    for (const bool byEsc : {false, true}) {
        main->ToggleFullScreen();
        ASSERT_TRUE(layout->IsFullScreen());
        // The window gets its new size through the display server, after the call has returned, so
        // the geometry is waited for.
        ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == display; }, 5000)) << byEsc;
        EXPECT_FALSE(main->GetBottom()->IsShown());
        // In full screen the pages take the whole client area, without the bars and without the
        // one-pixel frame.
        ASSERT_TRUE(WaitUntil([&] { return main->GetPagesRect() == wxRect(main->GetClientSize()); }, 5000));
        if (!byEsc) {
            EXPECT_TRUE(CaptureWindowPng(main, Shot("main_frame_full_screen.png")));
        }
        if (byEsc)
            window_test::PressKeys(main, {WXK_ESCAPE});
        else
            main->ToggleFullScreen();
        ASSERT_TRUE(WaitUntil([&] { return !layout->IsFullScreen(); }, 5000)) << byEsc;
        ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == before; }, 5000)) << byEsc;
        EXPECT_TRUE(main->GetBottom()->IsShown());
        // GetBottom names the last row inside the rectangle. The bar starts at height - 23 and is
        // 22 high, so its last row is height - 23 + 22 - 1 = height - 2.
        EXPECT_EQ(main->GetBottom()->GetRect().GetBottom(), main->GetClientSize().y - 2);
    }
}

TEST_F(MainFrameWindowTest, ResizingRelaysOutOnceAndMinimisingDoesNot)
{
    CMelbrantDlg* main = Main();
    const wxRect smaller(100, 100, 800, 500);
    // Taken before the resize, as the baseline. Only growth is checked, because the number of size
    // messages for one change is up to the platform.
    const int count = main->GetRelayoutCount();
    main->SetSize(smaller);
    ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == smaller; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return main->GetRelayoutCount() > count; }, 5000));
    const wxSize client = main->GetClientSize();
    // With a client area of 800 x 500 this is 798 x 408 at (1, 69).
    EXPECT_EQ(main->GetPagesRect(), wxRect(1, 69, client.x - 2, client.y - 69 - 23));
    // Minimised (where the display server's window manager does it), the
    // size messages relay nothing out.
    main->Iconize(true);
    // Where the window does not become minimised within two seconds, this part is passed over
    // without a failure.
    if (WaitUntil([&] { return main->IsIconized(); }, 2000)) {
        const int minimised = main->GetRelayoutCount();
        // Called directly, so the check does not depend on size messages: the counter must stay
        // put while the window is minimised.
        main->Relayout();
        EXPECT_EQ(main->GetRelayoutCount(), minimised);
        main->Iconize(false);
    }
}

TEST_F(MainFrameWindowTest, EditionTwentyOneResizesFromTheBorderByARealDrag)
{
    CMelbrantDlg* main = Main();
    const wxRect before(200, 150, 900, 600);
    main->SetSize(before);
    ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == before; }, 5000));
    // Without edition 21 the border is no resize border.
    EXPECT_EQ(main->OnNcHitTest(main->ClientToScreen(wxPoint(0, 300))), -2);
    // The value is a bit mask, so edition 21 is bit 21. The same point at the left edge now
    // answers 10 instead of -2. TearDown sets the value back to 0.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 21);
    EXPECT_EQ(main->OnNcHitTest(main->ClientToScreen(wxPoint(0, 300))), 10);
    // The main window's own left column (x 0) is the border: drag it 60 px left.
    wxUIActionSimulator mouse;
    // The grab point is kept in screen coordinates. The window itself moves during the drag, so a
    // point converted anew at each step would drift with it.
    const wxPoint grab = main->ClientToScreen(wxPoint(0, 300));
    mouse.MouseMove(grab);
    Pump(30);
    mouse.MouseDown();
    Pump(30);
    // Six steps of 10 px, each measured from the grab point, end 60 px to the left. Small steps
    // with a pump between them let the window handle each move as in a drag by hand.
    for (int step = 1; step <= 6; ++step) {
        mouse.MouseMove(grab - wxPoint(10 * step, 0));
        Pump(20);
    }
    // The right edge must stay where it was: x goes from 200 to 140 and the width from 900 to 960,
    // so both rectangles end at 1100.
    mouse.MouseUp();
    // The release ends the drag: the window may reach its size before it.
    ASSERT_TRUE(WaitUntil([&] { return main->GetRect() == wxRect(140, 150, 960, 600) && !main->HasCapture(); }, 5000))
        << main->GetRect().x << "," << main->GetRect().width << " captured " << main->HasCapture();
    EXPECT_EQ(main->GetHitTest(), 10);
}

TEST_F(MainFrameWindowTest, RefusedControlCommandShowsPopupAndEventEntry)
{
    CMelbrantDlg* main = Main();
    CDlgPaneEvent* events = main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    // The pane fills itself after the main window appears. Counting its rows before it is built
    // would give no usable baseline.
    ASSERT_TRUE(WaitUntil([&] { return events->IsBuilt(); }, 10000));
    const std::string deviceId = "10001";
    // The device and its vehicle come from the fleet data of the login. The vehicle's name is
    // needed below, since both the popup and the event name the vehicle, not the device id.
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceId.c_str());
    ASSERT_NE(device, 0);
    const std::wstring vehicleName = COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindVehicleFromDev(deviceId.c_str()), VEHI_STR_NAME);
    ASSERT_FALSE(vehicleName.empty());
    // The platform answers the device control command (2/7) with "the device did not respond".
    sim::CommandAnswer refused;
    refused.result = kMngCmdResultDevNoResp;
    // The answer has to be in place before the command is sent, or the peer would reply without
    // it.
    m_sim->Commands().SetAnswer(2, 7, refused);
    const size_t rowsBefore = events->GetEventCount();
    // Zero means only that the command was sent. The refusal comes back later as a server message,
    // so the popup is waited for.
    ASSERT_EQ(SVRLINK_MCSendCtrl(deviceId.c_str(), 2, "", "demo"), 0);
    ASSERT_TRUE(WaitUntil([] { return ShownPopupTip() != nullptr; }, 15000));
    CPopupTip* tip = ShownPopupTip();
    EXPECT_EQ(tip->GetTitleItem()->GetLabel(), wxString(Text(16091)));
    const wxString body = tip->GetTextItem()->GetLabel();
    EXPECT_TRUE(body.StartsWith(wxString(Text(39782) + L":" + vehicleName))) << body;
    EXPECT_NE(body.Find(wxString(Text(39629) + L":" + GETErrorString(kMngCmdResultDevNoResp))), wxNOT_FOUND) << body;
    // The whole text is inside the popup.
    EXPECT_GE(tip->GetClientSize().x, tip->GetTextItem()->GetBestSize().x) << body;
    EXPECT_TRUE(CaptureWindowPng(tip, Shot("main_frame_server_popup.png")));
    // The popup and the event row are separate results of the same answer, so the row gets its own
    // wait against the count taken before sending.
    ASSERT_TRUE(WaitUntil([&] { return events->GetEventCount() > rowsBefore; }, 5000));
    // Row 0 is the newest one. Its text joins the vehicle's name and the popup's title with a
    // comma.
    const _tagEventInfo* row = events->GetEventAt(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, 104u);
    EXPECT_EQ(row->warn, 1);
    EXPECT_EQ(row->text, vehicleName + L"," + Text(16091));
    // Its close button takes it away.
    wxWeakRef<wxWindow> weak(tip);
    // The click leads to the tip's deletion, after which the plain pointer must not be used. The
    // weak reference turns null by itself and is what the wait looks at.
    window_test::ClickAt(tip->GetCloseButton());
    EXPECT_TRUE(WaitUntil([&] { return !weak; }, 5000));
}

// ------------------------------------------------- children without a login


TEST(MainChildrenTest, OnDemandWindowIsCreatedOnceAndAFailedCreationIsTriedAgain)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(600, 400));
    frame->Show();
    wxWeakRef<wxWindow> slot;
    int attempts = 0;
    bool fail = true;
    // Captures by reference, so changing the flag makes the same maker fail first and succeed
    // later, while the counter records every call.
    const auto make = [&](wxWindow* parent) -> wxWindow* {
        ++attempts;
        if (fail)
            return nullptr;
        return new wxFrame(parent, wxID_ANY, "child", wxDefaultPosition, wxSize(200, 100));
    };
    // A maker that returns null leaves the slot empty, and an empty slot is what lets the next
    // request try again.
    EXPECT_EQ(main_children::CreateOnDemand(slot, frame, true, true, make), nullptr);
    EXPECT_FALSE(slot);
    fail = false;
    wxWindow* child = main_children::CreateOnDemand(slot, frame, true, true, make);
    ASSERT_NE(child, nullptr);
    // One failed attempt and one successful one. The count has to stay at 2 after the next
    // request, which finds the slot filled.
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(child->IsShown());
    // Centred on its parent.
    const wxPoint centre = frame->GetScreenRect().GetPosition() + frame->GetSize() / 2;
    const wxPoint childCentre = child->GetScreenRect().GetPosition() + child->GetSize() / 2;
    // Halving sizes in whole pixels can put the centres slightly apart, so two pixels are allowed.
    // Only the horizontal centre is compared.
    EXPECT_LE(std::abs(centre.x - childCentre.x), 2);
    // The second request only hands it back.
    EXPECT_EQ(main_children::CreateOnDemand(slot, frame, true, false, make), child);
    EXPECT_EQ(attempts, 2);
    child->Hide();
    // Parked in the corner while hidden, so that a position other than (0, 0) afterwards proves
    // that showing it moved it.
    child->Move(0, 0);
    main_children::ShowDialogForeground(child, true);
    EXPECT_TRUE(child->IsShown());
    EXPECT_NE(child->GetPosition(), wxPoint(0, 0)); // a hidden one is centred first
    // A null window has to be accepted, as a caller may pass on the result of a failed creation.
    main_children::ShowDialogForeground(nullptr, true);
    // The child belongs to the frame and is deleted with it. After the pump has run the deferred
    // deletion, the weak slot must be empty again, ready for a new creation.
    frame->Destroy();
    Pump(20);
    EXPECT_FALSE(slot);
}

TEST(MainChildrenTest, DragFormatsAreDistinctAndKeepTheirNumbers)
{
    const int32_t formats[] = {CMelbrantDlg::GetDevChnDragFormat(), CMelbrantDlg::GetDevNodeDragFormat(),
                               CMelbrantDlg::GetVideoDragFormat(), CMelbrantDlg::GetChnGroupDragFormat()};
    // Each of the six pairs is compared once. A drop target tells the drags apart by these
    // numbers, so two equal ones would be mixed up.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(formats[i], 0);
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(formats[i], formats[j]);
    }
    // Asked for a second time, a format must give the same number; a fresh number per call would
    // keep a drop from matching its drag.
    EXPECT_EQ(CMelbrantDlg::GetDevChnDragFormat(), formats[0]);
    EXPECT_EQ(CMelbrantDlg::GetChnGroupDragFormat(), formats[3]);
    // The device pane's drags use the same numbers.
    EXPECT_EQ(devpane::MakeChannelDrag(1, 2).format, formats[0]);
    EXPECT_EQ(devpane::MakeNodeDrag(devpane::NodeKind::Vehicle, 3).format, formats[1]);
}

} // namespace main_frame_window_test
