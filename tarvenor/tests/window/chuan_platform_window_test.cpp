// The platform messaging windows as real windows against the loopback
// server: the tree filled by the directory download, a user chosen by a
// click, a text typed and sent (and a refused one), held messages shown on
// selection, a leaving user's panel and empty companies removed, and the
// history pane paged through with its buttons.
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_history.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_text.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/chuan_platform.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace chuan_platform_window_test {

using window_test::WaitUntil;

// Returns the full path for a capture. The folder is created on each call, which does no harm when
// it exists, so no test depends on another having made it. The name is appended with no separator,
// so the folder string has to end in one.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Each test gets its own simulator and dialog, while the manager, settings, language and server
// library are process-wide singletons or globals. SetUp therefore brings them into a known state,
// and TearDown removes the callbacks that point into the fixture.
class ChuanPlatformWindowTest : public ::testing::Test {
protected:
    // The platform is built on the simulator, so sim must stay declared before chuan: members are
    // constructed in declaration order and destroyed in reverse. The account name alice is the one
    // SetUp later stores as the login name.
    ChuanPlatformWindowTest() : sim(sim::SimOptions{.vehicles = 1}), chuan(sim, "alice") {}

    // The order matters: the server runs and has the platform installed before the library logs
    // in, and the login data, language and settings are in place before the dialog is made.
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.Subs().SetPushInterval(0);
        chuan.Install();
        // The server library of the whole test process, logged in to this server.
        login_test_env::StartServerLibrary();
        // A fatal assertion inside a helper only leaves that helper; the macro makes SetUp stop
        // too, so no dialog is opened without a login.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", sim.DirectoryPort(), L"c", L"alice",
                                                               nullptr, L"fleet");
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        // The settings table with its defaults (page size 200, 3 extra rows).
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        // Takes the place of the message box: the text is kept for the assertions and 1 is
        // returned as the answer, so no test blocks on a modal window.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            notices.push_back(text);
            return 1;
        });
        // The singleton may still hold users and panels from an earlier test, so it is reset
        // before the new dialog is created.
        mgr->Reset();
        // The sink owns the event it is handed. It copies the record first and then gives it back
        // to the pool, because the pointer must not be used after Free.
        mgr->SetEventSink([this](_tagEventInfo* event) {
            events.push_back(*event);
            EventPool().Free(event);
        });
        dialog = new CDlgChuanPlatform(nullptr);
        dialog->Show();
        // The row of user 4 shows that the directory download has filled the tree. The tests look
        // up other users and companies right away, relying on this wait.
        ASSERT_TRUE(WaitUntil([&] { return mgr->GetUserItem(4) != nullptr; }));
    }

    // Runs even when SetUp stopped at a fatal assertion, in which case dialog may still be null.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        // Destroy only schedules the deletion of a top-level window. Pumping the loop lets it
        // happen before the manager is reset.
        window_test::Pump(50);
        mgr->Reset();
        // The sink and the responder below capture this, so both are replaced by empty ones before
        // the fixture object goes away.
        mgr->SetEventSink({});
        SetMsgTipResponder({});
    }

    // A real click on the user's tree row.
    void ClickUser(int userId)
    {
        CTreeCtrl* tree = dialog->GetTree();
        HTREEITEM item = mgr->GetUserItem(userId);
        ASSERT_NE(item, nullptr);
        // A row in a collapsed branch or scrolled out of view has no place to click. The short
        // pump lets the scrolling settle before the rectangle is read.
        tree->EnsureVisible(item);
        window_test::Pump(30);
        wxRect rect;
        // With true the rectangle covers the label only, so its centre is on the text and not in
        // the empty space beside it.
        ASSERT_TRUE(tree->GetItemRect(item, &rect, true));
        window_test::ClickAt(tree, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        // Selection follows from the click's event, so the helper returns only once the manager
        // has it and callers can check the panel directly.
        ASSERT_TRUE(WaitUntil([&] { return mgr->GetSelectedUser() == userId; }));
    }

    // Types into the shown panel's input box with real keys.
    void Type(CDlgChuanPlatformText* panel, const std::string& text)
    {
        // The click gives the input box the keyboard focus. The characters are then used directly
        // as key codes, which suits the plain lower-case texts typed here.
        window_test::ClickAt(panel->GetInput());
        std::vector<int> keys(text.begin(), text.end());
        for (int key : keys)
            window_test::PressKeys(panel->GetInput(), {key});
    }

    std::wstring ViewText(CDlgChuanPlatformText* panel) { return panel->GetView()->GetValue().ToStdWstring(); }

    sim::PlatformSim sim;
    sim::ChuanPlatform chuan;
    test_support::LoginCodes codes;
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    CDlgChuanPlatform* dialog = nullptr;
    std::vector<std::wstring> notices;
    // Copies of the events, since the sink frees the originals.
    std::vector<_tagEventInfo> events;
};

// Follows the spare panel's life: it is lent to a user who has no panel, becomes that user's own
// on the first send, and is replaced by a new spare.
TEST_F(ChuanPlatformWindowTest, SelectTypeAndSendByClicksAndARefusalAddsTheFailureLine)
{
    CTreeCtrl* tree = dialog->GetTree();
    EXPECT_EQ(tree->GetItemText(mgr->GetCompanyItem(100)).ToStdWstring(), L"Provincial platform");
    EXPECT_EQ(tree->GetItemText(mgr->GetUserItem(2)).ToStdWstring(), L"dispatcher");

    // The spare panel, unbound, refuses to send.
    CDlgChuanPlatformText* spare = dialog->GetSpare();
    ASSERT_TRUE(spare->IsShown());
    ClickUser(2);
    ASSERT_EQ(dialog->GetShownPanel(), spare) << "a user without a panel is shown on the spare";
    EXPECT_EQ(spare->GetUserId(), 2);

    Type(spare, "hello");
    window_test::ClickAt(spare->GetSendButton());
    // The text travels over the loopback connection, so its arrival has to be waited for while
    // events are pumped.
    ASSERT_TRUE(WaitUntil([&] { return chuan.SentTexts().size() == 1; }));
    EXPECT_EQ(chuan.SentTexts()[0].user, 2);
    EXPECT_EQ(chuan.SentTexts()[0].text, "hello");
    // The first send turned the spare into the user's panel; a new spare waits.
    EXPECT_EQ(mgr->GetChatPanel(2), spare);
    EXPECT_NE(dialog->GetSpare(), spare);
    EXPECT_NE(ViewText(spare).find(L"hello"), std::wstring::npos);
    EXPECT_TRUE(spare->GetInput()->GetValue().empty());
    // With no answer outstanding for the first text, a failure line seen later can only belong to
    // the second.
    ASSERT_TRUE(WaitUntil([&] { return spare->GetPendingSends() == 0; }));

    // Enter sends; the server refuses, and the failure line follows the echo.
    chuan.SetTextResult(5);
    Type(spare, "second");
    window_test::PressKeys(spare->GetInput(), {WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return ViewText(spare).find(chuan::kSendFailed) != std::wstring::npos; }));
    // The simulator records a refused text as well, hence two.
    EXPECT_EQ(chuan.SentTexts().size(), 2u);
    // A smaller position means earlier in the view: the echo is written on sending, the failure
    // line only when the answer arrives.
    EXPECT_LT(ViewText(spare).find(L"second"), ViewText(spare).find(chuan::kSendFailed));

    // Empty input: the notice, nothing sent.
    window_test::ClickAt(spare->GetSendButton());
    ASSERT_TRUE(WaitUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.back(), CLanguage::GetInstance()->GetString(chuan::kTextEmptyInput));
    // Gives a send that should not happen time to reach the server before the count is compared.
    window_test::Pump(100);
    EXPECT_EQ(chuan.SentTexts().size(), 2u);
    EXPECT_TRUE(CaptureWindowPng(dialog, Shot("chuan_platform_window.png")));
}

// The records go straight into the manager and not through the server's push, so their effects can
// be checked without waiting.
TEST_F(ChuanPlatformWindowTest, HeldMessagesShowOnSelectionAndTheSelectedUsersAtOnce)
{
    // The manager takes the message as raw bytes with their length, so the whole record is passed
    // together with its size.
    const auto deliver = [&](int sender, const std::string& text) {
        const _tagGPSVehicleAlarm record = chuan.MessageRecord("10001", sender, 1, text);
        ASSERT_TRUE(mgr->OnPlatformMessage(reinterpret_cast<const uint8_t*>(&record), sizeof(record)));
    };
    deliver(3, "first");
    deliver(3, "second");
    CTreeCtrl* tree = dialog->GetTree();
    // The suffix is the unread count: two deliveries give (2), and selecting the user takes it
    // away again.
    EXPECT_EQ(tree->GetItemText(mgr->GetUserItem(3)).ToStdWstring(), L"inspector(2)");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, 106u);

    ClickUser(3);
    // Nothing was sent to user 3, yet it has its own panel: held messages are enough to create one
    // on selection, unlike the empty conversation that is shown on the spare.
    CDlgChuanPlatformText* panel = mgr->GetChatPanel(3);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(dialog->GetShownPanel(), panel);
    const std::wstring view = ViewText(panel);
    EXPECT_LT(view.find(L"first"), view.find(L"second"));
    EXPECT_EQ(tree->GetItemText(mgr->GetUserItem(3)).ToStdWstring(), L"inspector");
    EXPECT_EQ(mgr->GetUnreadCount(3), 0);

    deliver(3, "third");
    EXPECT_NE(ViewText(panel).find(L"third"), std::wstring::npos);
    EXPECT_EQ(events.size(), 2u) << "the selected user's message makes no event";
}

TEST_F(ChuanPlatformWindowTest, ALeavingUserTakesItsPanelAndEmptyCompaniesAlong)
{
    // The changes below are noticed only by a repeated directory download, so the interval is
    // shortened to keep the test quick.
    mgr->SetDownloadInterval(100);
    ClickUser(4);
    CDlgChuanPlatformText* spare = dialog->GetSpare();
    // Sending a text gives user 4 a panel of its own; without it there would be none to remove.
    Type(spare, "bye");
    window_test::PressKeys(spare->GetInput(), {WXK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return mgr->GetChatPanel(4) != nullptr; }));

    chuan.SetUser({2, "dispatch desk", 101, 0x101}); // renamed; online byte unchanged
    chuan.RemoveUser(3);
    chuan.RemoveUser(4);
    // The users are removed by separate calls and a download may fall between them, so the wait
    // asks for both rows to be gone.
    ASSERT_TRUE(WaitUntil([&] { return mgr->GetUserItem(4) == nullptr && mgr->GetUserItem(3) == nullptr; }));
    EXPECT_EQ(mgr->GetChatPanel(4), nullptr);
    EXPECT_EQ(mgr->GetCompanyItem(102), nullptr) << "the company left without users goes";
    EXPECT_NE(mgr->GetCompanyItem(100), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetTree()->GetItemText(mgr->GetUserItem(2)) == L"dispatch desk"; }));
    // The panel on display belonged to the user who left, so the dialog falls back to the spare.
    EXPECT_TRUE(dialog->GetShownPanel() == dialog->GetSpare());
}

TEST_F(ChuanPlatformWindowTest, HistoryPanePagesThroughPastMessages)
{
    // 401 messages at 200 a page make two full pages and a third with one row. The sender and
    // receiver alternate between 1 and 2, so a query for one direction would miss about half.
    for (int i = 0; i < 401; ++i)
        chuan.AddHistory(i % 2 ? 1 : 2, i % 2 ? 2 : 1, "old " + std::to_string(i));
    ClickUser(2);
    // Taken before the pane opens, to measure both the growth and the return to the old size.
    const int width = dialog->GetSize().x;
    window_test::ClickAt(dialog->GetSpare()->GetHistoryButton());
    CDlgChuanPlatformText* panel = nullptr;
    // Opening the history also turns the spare into user 2's panel, without any send. The
    // assignment comes first in the condition, so GetHistory is not called on a null panel.
    ASSERT_TRUE(WaitUntil([&] { return (panel = mgr->GetChatPanel(2)) && panel->GetHistory(); }));
    EXPECT_EQ(dialog->GetSize().x, width + chuan::kHistoryWidth);
    CDlgChuanPlatformHistory* history = panel->GetHistory();
    ASSERT_TRUE(WaitUntil([&] { return history->IsShownOnScreen(); }));

    window_test::ClickAt(history->GetButton(CDlgChuanPlatformHistory::IDC_QUERY));
    // A query that has not begun also counts as not running, so the page count is needed to show
    // that the answer is in.
    ASSERT_TRUE(WaitUntil([&] { return !history->IsQueryRunning() && history->GetPageCount() == 3; }))
        << "running " << history->IsQueryRunning() << " pages " << history->GetPageCount() << " queries "
        << chuan.HistoryQueries().size() << " notices " << notices.size();
    EXPECT_EQ(history->GetPageList()->GetCount(), 3u);
    EXPECT_EQ(history->GetPageLabel()->GetLabel().ToStdWstring(), L" 1 / 3");
    EXPECT_NE(history->GetResult()->GetValue().Find("old 0"), wxNOT_FOUND);

    window_test::ClickAt(history->GetButton(CDlgChuanPlatformHistory::IDC_LAST));
    // GetPage counts from 0 while the label counts from 1, so page 2 reads 3 / 3.
    ASSERT_TRUE(WaitUntil([&] { return !history->IsQueryRunning() && history->GetPage() == 2; }));
    EXPECT_EQ(history->GetPageLabel()->GetLabel().ToStdWstring(), L" 3 / 3");
    const std::vector<sim::ChuanPlatform::HistoryQuery> asked = chuan.HistoryQueries();
    ASSERT_EQ(asked.size(), 2u);
    // Page 2 starts at row 2 * 200 = 400. The count asked for is the page size plus the 3 extra
    // rows, 200 + 3 = 203, although only one row is left.
    EXPECT_EQ(asked[1].firstRow, 400);
    EXPECT_EQ(asked[1].rowCount, 203);
    EXPECT_EQ(asked[1].items.size(), 2u) << "both directions";
    // Rows are numbered from 0: old 399 is the last row of the second page and old 400 the only
    // one of the third.
    EXPECT_EQ(history->GetResult()->GetValue().Find("old 399"), wxNOT_FOUND);
    EXPECT_NE(history->GetResult()->GetValue().Find("old 400"), wxNOT_FOUND);
    EXPECT_TRUE(CaptureWindowPng(dialog, Shot("chuan_platform_history.png")));

    // The same button closes the pane, and the dialog gives back the width it had gained.
    window_test::ClickAt(panel->GetHistoryButton());
    ASSERT_TRUE(WaitUntil([&] { return !panel->IsHistoryShown(); }));
    EXPECT_EQ(dialog->GetSize().x, width);
}

} // namespace chuan_platform_window_test
