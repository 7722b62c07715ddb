// The voice page as a real window against the loopback media server: a
// talkback started by another part of the program, ended by the button; a
// talkback the media server refuses; monitoring started from a video cell.
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "controls/tests/window/text_ink.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/panes/event_rows.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/video/voice/page/dlg_pane_call_status.h"
#include "tarvenor/video/voice/page/dlg_voip.h"
#include "tarvenor/video/voice/sessions/voice_messages.h"
#include "tarvenor/video/voice/sessions/voice_monitor.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/media_conn_peer.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace voip_page_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;
using namespace voip_rules;

constexpr int32_t kBus7Device = 1; // "D7-1" of vehicle 7 "Bus 7"

// Looks the words up at run time, so the expectations follow whatever language is loaded; the
// wxString wrapper lets them be compared with the page's own texts.
wxString Text(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Makes the folder on the way, which does nothing when it already exists, so a test can ask for a
// shot without preparing anything. The name is appended with no separator between, so the folder
// string has to end in one.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// The event pane's list as the page sees it: rows in the order they went in at the top.
struct EventRows : IEventRows {
    // Takes the event over from the page: what the tests need is copied out first, then the object
    // goes back to the pool and must not be touched again. The position argument is ignored.
    void InsertEventRow(_tagEventInfo* event, int) override
    {
        rows.insert(rows.begin(), std::make_pair(event->kind, event->text));
        EventPool().Free(event);
    }
    // Kind and text of the inserted events, newest first, so front() is the latest.
    std::vector<std::pair<uint32_t, std::wstring>> rows;
};

// Puts one page in a frame of its own on top of the simulated media server. What the page would
// ask of the rest of the program goes through callbacks into the members below: a test sets
// m_previewSound and m_answerOk to choose the answers, and reads the counters and lists to see
// what was asked.
class VoipPageWindowTest : public media_test::MediaSimFixture {
protected:
    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        MediaSimFixture::SetUp();
        test_fleet::Fleet fleet;
        // The vehicle's name comes back in the tests, as the target text and as the start of the
        // refusal's event text.
        fleet.groups.push_back({1, "Fleet", 0});
        fleet.vehicles.push_back({7, "Bus 7", 1, 1, 4, 1, 1});
        ASSERT_TRUE(test_fleet::Load(fleet));
        // Both settings are shared by the whole process, so the old value is read before the zero
        // is written and TearDown puts it back.
        for (int id : {INI_ID_VOCIE_CLOSE, INI_ID_IS_CHANNEL5_MONITOR}) {
            m_saved.emplace_back(id, Settings()->ReadIniInt(id));
            Settings()->UpdateIniInt(id, 0);
        }
        // The callbacks capture the fixture. That holds because TearDown destroys the frame, and
        // the page in it, while the fixture still exists.
        CDlgVoIP::Environment env;
        // Counts the request and returns false without filling in a result, so a run of the device
        // choice is visible but no call follows from it.
        env.chooser = [this](bool, bool, CDlgVoIP::ChooserResult&) {
            ++m_chooserRuns;
            return false;
        };
        // Stands where a message box would block the test: the id is recorded and the answer is
        // whatever m_answerOk holds at that moment.
        env.message = [this](int id, bool) {
            m_messages.push_back(id);
            return m_answerOk;
        };
        // Read on every call, so a test can switch the sound on after the page is made.
        env.previewSoundOn = [this] { return m_previewSound; };
        env.popupTip = [this](const std::wstring& text, const std::wstring& title) { m_popups.emplace_back(text, title); };
        env.eventRows = [this]() -> IEventRows* { return &m_events; };
        // The shipped theme, with its colours, as the program loads them at start-up.
        m_theme = std::make_unique<ScopedSkinImageFolder>(fleet_test::SourceRoot() + "/dist/Theme/Default/");
        // Has to follow the scoped folder above, because the folder is read here, and to precede
        // the page, which is built with these colours loaded.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_frame = new wxFrame(nullptr, wxID_ANY, "voice", wxPoint(20, 20), wxSize(260, 220));
        m_page = new CDlgVoIP(m_frame, env);
        m_page->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 5000));
        Pump(50);
    }
    void TearDown() override
    {
        // The page is a child of the frame and goes with it, so it is not deleted separately.
        m_frame->Destroy();
        // Destroying a top-level window only queues its deletion; the pump gives the event loop a
        // turn to carry it out before the theme and the fleet are taken away.
        Pump(30);
        m_theme.reset();
        for (const auto& [id, value] : m_saved)
            Settings()->UpdateIniInt(id, value);
        MediaSimFixture::TearDown();
        test_fleet::Clear();
    }
    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

    bool RadiosEnabled() const
    {
        return m_page->GetRadio(kTalkback)->IsEnabled() && m_page->GetRadio(kMonitor)->IsEnabled() &&
               m_page->GetRadio(kBroadcast)->IsEnabled();
    }
    // Not the negation of RadiosEnabled: with one radio of the three disabled both functions
    // return false, so a half-locked page fails either check.
    bool RadiosDisabled() const
    {
        return !m_page->GetRadio(kTalkback)->IsEnabled() && !m_page->GetRadio(kMonitor)->IsEnabled() &&
               !m_page->GetRadio(kBroadcast)->IsEnabled();
    }
    // A talkback to Bus 7's device through the page's entry, seen by the media server.
    void StartTalkback()
    {
        // The page is in the call as soon as this returns, while the server's record arrives later
        // over the connection and has to be waited for. A failed ASSERT here leaves only this
        // helper, which is why the tests wrap it in ASSERT_NO_FATAL_FAILURE.
        m_page->StartCall(kBus7Device, 2, kWholeDevice);
        ASSERT_TRUE(m_page->IsInCall());
        ASSERT_TRUE(WaitUntil([&] { return !ConnRecords().empty(); }, 20000));
        EXPECT_EQ(ConnRecords()[0].requestKind, sim::kMediaRequestTalkback);
        EXPECT_EQ(ConnRecords()[0].device, "D7-1");
    }

    std::unique_ptr<ScopedSkinImageFolder> m_theme;
    // Owned by wxWidgets, hence a raw pointer that is released through Destroy.
    wxFrame* m_frame = nullptr;
    CDlgVoIP* m_page = nullptr;
    EventRows m_events;
    bool m_previewSound = false;
    bool m_answerOk = true;
    int m_chooserRuns = 0;
    std::vector<int> m_messages;
    // Text first, title second, in the order the popup callback receives them.
    std::vector<std::pair<std::wstring, std::wstring>> m_popups;
    // Setting id and the value it had before the test.
    std::vector<std::pair<int, int>> m_saved;
};

TEST_F(VoipPageWindowTest, TheModeRadiosStandOnTheEditionsGround)
{
    // The radios draw no caption; the page gives each the ground of the
    // edition and colour scheme it was made in.
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // The edition and the style belong to shared objects, so they are put back at the end. The
    // loop uses EXPECT rather than ASSERT, so a wrong colour does not skip that.
    const int savedVersions = versions->GetVersionValue();
    const int savedSub = versions->GetSubVersionValue();
    const int savedStyle = Settings()->ReadIniInt(INI_ID_UI_STYLE);
    // The first two rows have no version bit set and differ in style alone; the last two set bit
    // 18, a value of 262144, and also differ in sub version.
    const struct {
        int versions;
        int sub;
        int style;
        wxColour ground;
    } cases[] = {
        {0, 0, 1, wxColour(255, 255, 255)},
        {0, 0, 2, wxColour(209, 225, 240)},
        {1 << 18, 0, 1, wxColour(78, 78, 78)},
        {1 << 18, 1, 2, wxColour(65, 126, 183)},
    };
    for (const auto& c : cases) {
        // All three values must be in place before the page is constructed, so every row gets a
        // new frame and page.
        versions->SetVersionValue(c.versions);
        versions->SetSubVersionValue(c.sub);
        Settings()->UpdateIniInt(INI_ID_UI_STYLE, c.style);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "voice ground", wxPoint(300, 20), wxSize(260, 220));
        // An empty environment is enough, as nothing here starts a call or presses the button.
        auto* page = new CDlgVoIP(frame, CDlgVoIP::Environment{});
        for (Mode mode : {kTalkback, kMonitor, kBroadcast})
            EXPECT_EQ(page->GetRadio(mode)->GetBackgroundColour(), c.ground)
                << "edition " << c.versions << " sub " << c.sub << " style " << c.style << " mode " << mode;
        frame->Destroy();
        Pump(30);
    }
    versions->SetVersionValue(savedVersions);
    versions->SetSubVersionValue(savedSub);
    Settings()->UpdateIniInt(INI_ID_UI_STYLE, savedStyle);
}

// Follows one call from the idle page through the server's acceptance and a cancelled question to
// the click that ends it, checking the radios, button and status on both sides.
TEST_F(VoipPageWindowTest, AStartedTalkbackLocksTheModesAndTheButtonEndsIt)
{
    EXPECT_TRUE(RadiosEnabled());
    EXPECT_TRUE(CaptureWindowPng(m_page, Shot("voip_page_idle.png")));
    {
        // The camera pane's passive call status page, beside it.
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "call status", wxPoint(300, 20), wxSize(260, 220));
        auto* status = new CDlgPaneCallStatus(frame);
        status->SetSize(frame->GetClientSize());
        frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return status->IsShownOnScreen(); }, 5000));
        Pump(50);
        EXPECT_TRUE(CaptureWindowPng(status, Shot("call_status_pane.png")));
        // Its caption stands in the middle of the page, drawn over the
        // background.
        const wxWindow* caption = status->GetCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetLabel(), L"呼叫状态");
        const wxRect at = caption->GetRect();
        // One pixel of slack covers the integer halving: a caption 61 wide centred in a page 260
        // wide stands at 99, and 99 + 30 gives 129 against 130.
        EXPECT_NEAR(at.x + at.width / 2, status->GetClientSize().x / 2, 1);
        EXPECT_NEAR(at.y + at.height / 2, status->GetClientSize().y / 2, 1);
        // The label and rectangle would be right even if nothing were painted, so the pixels are
        // searched as well.
        const wxImage shown = CaptureWindowImage(status);
        ASSERT_TRUE(shown.IsOk());
        EXPECT_TRUE(window_test::FindInkBand(shown, at).Found()) << "the caption is drawn";
        // The counter-check: if the background itself counted as ink, the search over the caption
        // would prove nothing.
        EXPECT_FALSE(window_test::FindInkBand(shown, wxRect(4, 4, 40, 20)).Found()) << "no ink in a corner";
        frame->Destroy();
        Pump(30);
    }
    ASSERT_NO_FATAL_FAILURE(StartTalkback());
    EXPECT_EQ(m_page->GetMode(), kTalkback);
    EXPECT_TRUE(RadiosDisabled());
    EXPECT_EQ(m_page->GetButton()->GetButtonText(), Text(kTextStop));
    EXPECT_EQ(m_page->GetTargetText(), "Bus 7");
    // The server's acceptance is the talking status.
    EXPECT_TRUE(WaitUntil([&] { return m_page->GetStatusText() == Text(21008); }, 20000));
    Pump(50);
    EXPECT_TRUE(CaptureWindowPng(m_page, Shot("voip_page_in_call.png")));

    // Another part of the program asks first: Cancel keeps the call.
    m_answerOk = false;
    EXPECT_EQ(m_page->ConfirmEnd(), 0);
    EXPECT_TRUE(m_page->IsInCall());
    // Comparing the whole list also shows that the question was put once.
    EXPECT_EQ(m_messages, std::vector<int>{kTextConfirmEnd});

    ClickAt(m_page->GetButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_page->IsInCall(); }, 5000));
    EXPECT_TRUE(RadiosEnabled());
    EXPECT_EQ(m_page->GetButton()->GetButtonText(), Text(kTextStart));
    EXPECT_EQ(m_page->GetStatusText(), "");
    EXPECT_EQ(m_chooserRuns, 0) << "ending a call starts nothing";
    EXPECT_FALSE(CVoiceTalkback::GetInstance()->IsRunning());
    // The server notices the closed connection some time after the page has left the call, so its
    // record is polled.
    EXPECT_TRUE(WaitUntil([&] { return ConnRecords()[0].closedByClient; }, 10000));
    EXPECT_EQ(m_page->ConfirmEnd(), 1) << "no call: nothing to ask";
    // Still the one question from before: neither the click nor ConfirmEnd without a call added
    // another.
    EXPECT_EQ(m_messages.size(), 1u);
}

// The call is a real one that reached the server; the refusal is then posted to the page as the
// message a talkback would report it with, so the page's handling is tested without the server
// refusing.
TEST_F(VoipPageWindowTest, ARefusedTalkbackEndsTheCallWithANoticeAndAnEvent)
{
    ASSERT_NO_FATAL_FAILURE(StartTalkback());
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), UM_VOICE_TALKBACK, static_cast<WPARAM>(kCodeTalkbackRefused), 0));
    // A posted message is handled when the event loop next runs, so the end of the call cannot be
    // checked straight away.
    ASSERT_TRUE(WaitUntil([&] { return !m_page->IsInCall(); }, 5000));
    EXPECT_TRUE(RadiosEnabled());
    EXPECT_EQ(m_page->GetButton()->GetButtonText(), Text(kTextStart));
    // The same string is expected in the event row and in the popup: the vehicle's name, a colon,
    // then the notice.
    const std::wstring expected = L"Bus 7:" + CLanguage::GetInstance()->GetString(kTextTalkbackRefused);
    ASSERT_EQ(m_events.rows.size(), 1u);
    EXPECT_EQ(m_events.rows.front().first, 104u);
    EXPECT_EQ(m_events.rows.front().second, expected);
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(m_popups[0].first, expected);
    EXPECT_EQ(m_popups[0].second, CLanguage::GetInstance()->GetString(kTextPopupTitle));
    EXPECT_FALSE(CVoiceTalkback::GetInstance()->IsRunning());
}

TEST_F(VoipPageWindowTest, MonitoringFromACellLeavesTheRadiosAndTheStatusAlone)
{
    // Without the preview's sound on, a cell asks for nothing.
    m_page->MonitorFromCell(kBus7Device, 3, 2);
    EXPECT_FALSE(m_page->IsInCall());

    m_previewSound = true;
    m_page->MonitorFromCell(kBus7Device, 3, 2);
    ASSERT_TRUE(m_page->IsInCall());
    EXPECT_TRUE(m_page->IsFromCell());
    EXPECT_TRUE(CVoiceMonitor::GetInstance()->IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return !ConnRecords().empty(); }, 20000));
    EXPECT_EQ(ConnRecords()[0].requestKind, sim::kMediaRequestLiveAudio);
    // Unlike a talkback, this call leaves the modes open and the button offering a start, which is
    // why the click further down leads on to the device choice.
    EXPECT_TRUE(RadiosEnabled());
    EXPECT_EQ(m_page->GetButton()->GetButtonText(), Text(kTextStart));
    // Its messages leave the status line as it was.
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), UM_VOICE_MONITOR, 0, 0));
    // The negative code wraps to a large unsigned value in WPARAM and becomes -15 again when
    // converted back to a signed int.
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), UM_VOICE_MONITOR, static_cast<WPARAM>(-15), 0));
    // An unchanged status gives nothing to wait for, so a fixed time lets both messages be handled
    // first.
    Pump(100);
    EXPECT_EQ(m_page->GetStatusText(), "");

    // The last stream of the channel that carries the voice closed: the call ends.
    ASSERT_TRUE(wnd::Post(m_page->GetTargetId(), CDlgVoIP::UM_VOICE_CHANNEL_CLOSED, 7, 4));
    // The message above names 7, the vehicle's id in the fleet, whereas MonitorFromCell was given
    // the device number 1.
    ASSERT_TRUE(WaitUntil([&] { return !m_page->IsInCall(); }, 5000));
    EXPECT_FALSE(CVoiceMonitor::GetInstance()->IsRunning());
    // A new call can start from the cell after the last one ended by itself; the preview sound is
    // still on.
    m_page->MonitorFromCell(kBus7Device, 3, 2);
    ASSERT_TRUE(m_page->IsInCall());

    // The button ends it and goes on to the device choice.
    ClickAt(m_page->GetButton());
    // The talkback's click left this count at 0; here it reaches 1, and since the chooser returns
    // false the page stays out of a call.
    ASSERT_TRUE(WaitUntil([&] { return m_chooserRuns == 1; }, 5000));
    EXPECT_FALSE(m_page->IsInCall());
    EXPECT_FALSE(m_page->IsFromCell());
    EXPECT_FALSE(CVoiceMonitor::GetInstance()->IsRunning());
}

} // namespace voip_page_window_test
