// The push-to-talk window against a test control provider (a control that
// records its dispatch calls) and against the built-in provider, and the
// decoder-card settings page in its popup against the recording card
// library, driven by clicks.
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "tarvenor/video/partners/control_host.h"
#include "tarvenor/video/voice/ptt/dlg_halvik_talk_back.h"
#include "controls/skin/cx_text_button.h"
#include "platform/dyn_lib.h"
#include "testsupport/temp_folder.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ptt_card_window_test {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;
using control_host::DispatchArgs;

// A dispatch call as the test control saw it.
struct Seen {
    // The dispatch number of the call, kept as the window passed it, so the expected lists in the
    // tests name calls by these numbers.
    int id;
    DispatchArgs args;
    // Memberwise equality lets a test compare whole call lists, so a missing call, an extra one, a
    // changed argument or a different order fails the comparison.
    bool operator==(const Seen&) const = default;
};

// Stands in for the hosted control with a plain wxPanel. The log belongs to the provider and is
// held by reference, so the provider must outlive the controls it made.
class RecordingControl : public control_host::IHostedControl {
public:
    RecordingControl(wxWindow* parent, int id, const wxRect& rect, std::vector<Seen>& log)
        : m_window(new wxPanel(parent, id, rect.GetPosition(), rect.GetSize())), m_log(log)
    {
    }
    ~RecordingControl() override
    {
        if (m_window)
            m_window->Destroy();
    }
    wxWindow* GetWindow() override { return m_window; }
    control_host::DispatchValue Invoke(int dispatchId, const DispatchArgs& args) override
    {
        m_log.push_back({dispatchId, args});
        // The empty value means that the window under test gets no result to act on, so what it
        // does next cannot depend on an answer from the control.
        return {};
    }
    void SetEventSink(control_host::ControlEventSink) override {}

private:
    wxWindow* m_window;
    std::vector<Seen>& m_log;
};

// Hands out recording controls and keeps what it was asked for. The controls it makes append to
// the same call list, so calls from a second window follow those of the first, while the created
// fields hold just the latest creation.
class RecordingProvider : public control_host::IControlProvider {
public:
    bool RegisterServer(const std::wstring& path, bool registerServer) override
    {
        // The path is noted whichever way the flag points, so the size of this list counts
        // requests to unregister as well. Returning the flag makes registering succeed and
        // unregistering report false.
        registered.push_back(path);
        return registerServer;
    }
    bool IsClassRegistered(const ComClassId&) override { return true; }
    std::unique_ptr<control_host::IHostedControl> CreateControl(const ComClassId& classId, wxWindow* parent, int id,
                                                                const wxRect& rect) override
    {
        // Kept as text, so that a test can compare the class with a plain literal.
        createdClass = FormatComClassId(classId);
        createdId = id;
        createdRect = rect;
        return std::make_unique<RecordingControl>(parent, id, rect, calls);
    }
    std::vector<std::wstring> registered;
    std::wstring createdClass;
    int createdId = 0;
    wxRect createdRect;
    std::vector<Seen> calls;
};

// A secret store in memory, open to the tests through its map, so that they can count the entries
// and read a stored password directly.
class MemorySecrets : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        // The line break keeps the two parts of the key apart: "ab" with "c" and "a" with "bc"
        // would otherwise share one entry. Storing the same pair again overwrites its password.
        secrets[s + L"\n" + u] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        // When nothing is found the caller's string stays as it was, so the result has to be
        // checked before p is used.
        const auto it = secrets.find(s + L"\n" + u);
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        // The erase returns 1 or 0 here, because a map holds a key once; 0 becomes NotFound.
        return secrets.erase(s + L"\n" + u) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::wstring, std::wstring> secrets;
};

// ------------------------------------------------------------ push-to-talk

class PttWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_secrets = new MemorySecrets();
        // Ownership passes to the secret store, while m_secrets stays as a borrowed pointer for
        // the tests. The backend that was there before is kept, to be put back in TearDown.
        m_previousSecrets = secret_store::SetBackend(std::unique_ptr<ISecretBackend>(m_secrets));
    }
    void TearDown() override
    {
        if (m_dlg)
            m_dlg->Destroy();
        // Destroy on a top-level window is carried out later from the event loop. Pumping lets the
        // dialog go while the provider and the backend it worked with are still in place.
        Pump(50);
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture is gone.
        control_host::SetControlProvider(nullptr);
        // The returned backend is dropped at the end of this statement, and the MemorySecrets with
        // it, so m_secrets must not be used afterwards.
        secret_store::SetBackend(std::move(m_previousSecrets));
        LoginEnvFixture::TearDown();
    }

    // A test that wants the recording control has to install its provider before this call;
    // without that, the dialog is made against the built-in one.
    void Open()
    {
        m_dlg = new CDlgHalvikTalkBack(nullptr);
        m_dlg->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_dlg->IsShownOnScreen(); }, 5000));
        m_dlg->Raise();
        // The result is deliberately left unchecked: activation is up to the window manager, and a
        // window that is shown but not active does not fail the test here.
        WaitUntil([&] { return m_dlg->IsActive(); }, 3000);
        Pump(100);
    }

    void FillAll()
    {
        m_dlg->GetPortCombo()->SetSelection(2); // COM3
        const std::pair<int, const wchar_t*> values[] = {{1006, L"9600"},  {1000, L"10.1.2.3"}, {1001, L"12030"},
                                                         {1002, L"7001"},  {1003, L"radio-pw"}, {1004, L"Truck 7"},
                                                         {1005, L"55"}};
        for (const auto& [id, text] : values)
            m_dlg->GetEdit(id)->ChangeValue(text);
    }

    RecordingProvider m_provider;
    MemorySecrets* m_secrets = nullptr;
    std::unique_ptr<ISecretBackend> m_previousSecrets;
    // The weak reference turns null once the dialog is deleted, which lets TearDown and the close
    // test ask whether the window still exists.
    wxWeakRef<CDlgHalvikTalkBack> m_dlg;
};

TEST_F(PttWindowTest, WithTheControlOkLogsInAndTheJoinButtonAlternates)
{
    control_host::SetControlProvider(&m_provider);
    Open();
    ASSERT_TRUE(m_dlg->IsControlCreated());
    ASSERT_EQ(m_provider.registered.size(), 1u);
    // Just the end of the path is compared, as the folder in front depends on where the test runs.
    EXPECT_TRUE(m_provider.registered[0].ends_with(L"/plugin/HalvikTalkBack/HalvikPttX.ocx"));
    EXPECT_EQ(m_provider.createdClass, L"F14C33DB-83D1-4D3D-826F-85082C76A012");
    EXPECT_EQ(m_provider.createdId, 354);
    EXPECT_EQ(m_provider.createdRect, wxRect(1, 27, 599, 73));
    // The language (English: index 0 of the test's language table), then 11 with 120.
    EXPECT_EQ(m_provider.calls, (std::vector<Seen>{{12, {int32_t{0}}}, {11, {int32_t{120}}}}));
    EXPECT_EQ(m_dlg->GetPortCombo()->GetCount(), 32u);
    EXPECT_EQ(m_dlg->GetPortCombo()->GetString(31), "COM32");
    EXPECT_TRUE(m_dlg->GetOkButton()->IsEnabled());
    EXPECT_FALSE(m_dlg->GetJoinButton()->IsEnabled());
    EXPECT_EQ(m_dlg->GetStatus()->GetLabel(), "");
    // The settings' defaults are shown.
    EXPECT_EQ(m_dlg->GetEdit(1006)->GetValue(), "115200");
    EXPECT_EQ(m_dlg->GetEdit(1001)->GetValue(), "12030");

    FillAll();
    // Drops the two calls made on opening. With them in the list a login would end at six calls,
    // not the four waited for below.
    m_provider.calls.clear();
    ClickAt(m_dlg->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return m_provider.calls.size() == 4; }, 5000));
    // The selected index 2 goes out as port 3, and the baud rate text "9600" as a number, while
    // the id "7001" and the group "55" stay text. The setting, in contrast, keeps the index 2.
    const std::vector<Seen> login = {
        {13, {int32_t{3}, int32_t{9600}}},
        {14,
         {std::wstring(L"10.1.2.3"), int32_t{12030}, std::wstring(L"7001"), std::wstring(L"radio-pw"),
          std::wstring(L"Truck 7"), std::wstring(L"55")}},
        {15, {}},
        {16, {}}};
    EXPECT_EQ(m_provider.calls, login);
    EXPECT_TRUE(m_dlg->IsShown()) << "the window stays open";
    EXPECT_TRUE(m_dlg->GetJoinButton()->IsEnabled());
    EXPECT_TRUE(m_messages.texts.empty());
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(m_dlg, gallery_checks::ScreenshotFolder() + "push_to_talk_window.png"));

    // Stored: the fields in their settings, the password in the secret store only.
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_HALVIKTALKBACK_COM), 2);
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_IP), L"10.1.2.3");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_BAUD_RATE), L"9600");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_MSID), L"7001");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_MSNAME), L"Truck 7");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_GROUP_ID), L"55");
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_MSPSW), L"");
    ASSERT_EQ(m_secrets->secrets.size(), 1u);
    EXPECT_EQ(m_secrets->secrets.begin()->second, L"radio-pw");

    // Starts the list afresh, so that entry 0 is the join and entry 1 the leave.
    m_provider.calls.clear();
    ClickAt(m_dlg->GetJoinButton());
    ASSERT_TRUE(WaitUntil([&] { return m_provider.calls.size() == 1; }, 5000));
    // Joining sends 18 with an empty first argument and then the id from field 1002; leaving sends
    // 19 with that id alone.
    EXPECT_EQ(m_provider.calls[0], (Seen{18, {std::wstring(), std::wstring(L"7001")}}));
    EXPECT_TRUE(m_dlg->IsJoined());
    EXPECT_EQ(m_dlg->GetJoinButton()->GetButtonText(), Text(69224));
    ClickAt(m_dlg->GetJoinButton());
    ASSERT_TRUE(WaitUntil([&] { return m_provider.calls.size() == 2; }, 5000));
    EXPECT_EQ(m_provider.calls[1], (Seen{19, {std::wstring(L"7001")}}));
    EXPECT_FALSE(m_dlg->IsJoined());
    EXPECT_EQ(m_dlg->GetJoinButton()->GetButtonText(), Text(69223));

    // A new window finds the password again in the store.
    m_dlg->Destroy();
    // The old dialog has to be deleted before Open makes the next one and points m_dlg at it;
    // TearDown destroys just the window m_dlg refers to.
    Pump(50);
    Open();
    EXPECT_EQ(m_dlg->GetEdit(1003)->GetValue(), "radio-pw");
    EXPECT_EQ(m_dlg->GetPortCombo()->GetSelection(), 2);
}

TEST_F(PttWindowTest, AnEmptyGroupIdStopsTheLoginAtItsField)
{
    control_host::SetControlProvider(&m_provider);
    Open();
    FillAll();
    m_dlg->GetEdit(1005)->ChangeValue("");
    m_provider.calls.clear();
    ClickAt(m_dlg->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 5000));
    EXPECT_EQ(m_messages.texts, (std::vector<std::wstring>{Text(10528)}));
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_dlg->GetEdit(1005); }, 3000));
    // Checked after the message has arrived, so the click has been handled by then and an empty
    // list means that the login made no call, not that it is still to come.
    EXPECT_TRUE(m_provider.calls.empty());
    EXPECT_FALSE(m_dlg->GetJoinButton()->IsEnabled());
    // Field 1002 held "7001" when OK was clicked, so an empty setting shows that the group id is
    // tested before the fields are stored.
    EXPECT_EQ(Settings().ReadIniStr(INI_ID_HALVIKTALKBACK_MSID), L"") << "nothing stored";
}

TEST_F(PttWindowTest, WithoutAControlOkStaysDisabled)
{
    // A file written before the secret store still holds a password: it is offered.
    Settings().WriteIniStr(INI_ID_HALVIKTALKBACK_MSPSW, L"old-pw");
    Open(); // the built-in provider: no control can be made
    EXPECT_FALSE(m_dlg->IsControlCreated());
    EXPECT_FALSE(m_dlg->GetOkButton()->IsEnabled());
    EXPECT_EQ(m_dlg->GetStatus()->GetLabel().ToStdWstring(), Text(69221));
    // The memory store starts empty for each test, so this text can come from the setting alone.
    EXPECT_EQ(m_dlg->GetEdit(1003)->GetValue(), "old-pw");
    m_dlg->Close();
    // The null test comes first because closing may delete the dialog, and the weak reference
    // would then have nothing to ask.
    EXPECT_TRUE(WaitUntil([&] { return !m_dlg || !m_dlg->IsShown(); }, 5000)) << "it can still be closed";
}

// The device tree and the voice page ask the main window for the window:
// made once, then brought to the front.
TEST_F(PttWindowTest, TheMainWindowMakesTheWindowOnceAndShowsItAgain)
{
    wxWeakRef<CMelbrantDlg> main = new CMelbrantDlg(nullptr);
    main->RequestAreaWindow("ShowHalvikTalkBackDlg", {5});
    CDlgHalvikTalkBack* first = main->GetHalvikTalkBackDlg();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return first->IsShownOnScreen(); }, 5000));
    first->Close(); // hides it
    ASSERT_TRUE(WaitUntil([&] { return !first->IsShown(); }, 5000));
    main->RequestAreaWindow("ShowHalvikTalkBackDlg", {6});
    EXPECT_EQ(main->GetHalvikTalkBackDlg(), first);
    EXPECT_TRUE(WaitUntil([&] { return first->IsShownOnScreen(); }, 5000));
    main->Destroy();
    Pump(50);
}

// ------------------------------------------------------- decoder-card page

class CardPageTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        ASSERT_FALSE(m_program.Path().empty());
        // Both settings are written before the page is made. The first test then finds them on it:
        // a count of 1 as entry 0 of the split list, and a wait of "10".
        Settings().WriteIniInt(INI_ID_PARTITION_KT, 1);
        Settings().WriteIniInt(INI_ID_WAIT_TIME_KT, 10);
        const std::filesystem::path folder = std::filesystem::path(m_program.Path()) / "plugin" / "other";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "libother_KT5500RW.so";
        std::filesystem::copy_file(DECODER_CARD_TEST_MODULE, file);
        // Loading the same file twice in one process gives the same library instance, so what is
        // configured here applies to the library the card loads later. This handle also keeps the
        // library in memory after the card lets go of it, so its log can still be read.
        ASSERT_TRUE(m_module.Open(file.string())) << m_module.LastError();
        auto configure = m_module.Function<void (*)(int, const int*, int)>("TestCard_Configure");
        m_takeLog = m_module.Function<void (*)(void (*)(const char*, void*), void*)>("TestCard_TakeLog");
        ASSERT_TRUE(configure && m_takeLog);
        // Two devices with eight channels each; the page later shows this device count as ":2".
        const int channels[] = {8, 8};
        configure(2, channels, 0);
        m_card = std::make_unique<CPluginOther>(platform::Utf8ToWide(m_program.Path() + "/"));
        m_owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(200, 100));
        // The page is a child of the owner frame and is deleted with it, so m_page is a borrowed
        // pointer, and so is the card pointer the page receives.
        m_page = new CDlgKT5500RWSet(m_owner, m_card.get());
        m_page->Hide();
    }
    void TearDown() override
    {
        // The popup goes first, while the page it borrowed and the owner frame still exist.
        m_popup.reset();
        if (m_owner)
            m_owner->Destroy();
        // The frame and its page are really deleted during this pump, which has to happen before
        // the card that the page points to is released.
        Pump(50);
        m_card.reset();
        LoginEnvFixture::TearDown();
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> lines;
        // The library takes a plain function pointer, so the lambda captures nothing and gets the
        // vector through the user pointer. Taking the log also empties it, which is why some tests
        // call this just to discard earlier lines.
        m_takeLog([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                  &lines);
        return lines;
    }
    void ShowPopup()
    {
        m_popup = std::make_unique<CDlgPopupContain>();
        m_popup->SetPage(m_page);
        ASSERT_TRUE(m_popup->CreateContainer());
        m_popup->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_popup->IsShownOnScreen() && m_page->IsShownOnScreen(); }, 5000));
        m_popup->Raise();
        Pump(100);
    }
    // Gives null when the page has no window with this id or when that window is not a wxButton.
    wxButton* Button(int id) const { return dynamic_cast<wxButton*>(m_page->FindWindow(id)); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the library
    // handle opened from a file inside it.
    TempFolder m_program{"tarvenor-card-page"};
    platform::DynLib m_module;
    void (*m_takeLog)(void (*)(const char*, void*), void*) = nullptr;
    std::unique_ptr<CPluginOther> m_card;
    wxWeakRef<wxFrame> m_owner;
    CDlgKT5500RWSet* m_page = nullptr;
    std::unique_ptr<CDlgPopupContain> m_popup;
};

TEST_F(CardPageTest, TheButtonsLoadTheLibraryApplyTheSplitAndStoreTheWait)
{
    ShowPopup();
    EXPECT_EQ(m_popup->GetTitle().ToStdWstring(), Text(33123));
    EXPECT_EQ(m_page->GetSplitCombo()->GetSelection(), 0);
    EXPECT_EQ(m_page->GetWaitEdit()->GetValue(), "10");
    EXPECT_EQ(m_page->GetLibraryButton()->GetLabel().ToStdWstring(), Text(33116));
    EXPECT_EQ(m_page->GetDeviceCountText()->GetLabel(), "");
    EXPECT_FALSE(m_page->GetAssignmentList()->IsShown());

    ClickAt(m_page->GetLibraryButton());
    ASSERT_TRUE(WaitUntil([&] { return m_card->IsLoaded(); }, 5000));
    EXPECT_EQ(m_page->GetLibraryButton()->GetLabel().ToStdWstring(), Text(33115));
    EXPECT_EQ(m_page->GetDeviceCountText()->GetLabel().ToStdWstring(), Text(33124) + L":2");
    TakeLog();

    // A channel open on the card, so that applying a new split shows.
    m_card->OpenCellChannel(1, 0);
    // A picture of 8 by 4: 32 luma bytes, and 8 chroma bytes for a plane of 4 by 2, half the size
    // each way. One chroma buffer serves for both colour planes.
    const std::vector<unsigned char> luma(32, 1), chroma(8, 2);
    m_card->OnDecodedPicture(1, 0, luma.data(), 8, chroma.data(), chroma.data(), 4, 8, 4);
    TakeLog();
    ClickAt(Button(1769)); // the stored count: nothing happens
    // The channel opened above would leave a close line here if an unchanged split were applied
    // again.
    EXPECT_TRUE(TakeLog().empty());
    m_page->GetSplitCombo()->SetSelection(1);
    ClickAt(Button(1769));
    ASSERT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_PARTITION_KT) == 4; }, 5000));
    // Entry 1 of the split list stores a count of 4. The whole log is compared, so the open
    // channel is closed once and nothing else reaches the library.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CloseChannel 10101"}));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(m_popup.get(), gallery_checks::ScreenshotFolder() + "decoder_card_page.png"));

    m_page->GetWaitEdit()->ChangeValue("25");
    ClickAt(Button(1771));
    ASSERT_TRUE(WaitUntil([&] { return Settings().ReadIniInt(INI_ID_WAIT_TIME_KT) == 25; }, 5000));

    ClickAt(m_page->GetLibraryButton());
    ASSERT_TRUE(WaitUntil([&] { return !m_card->IsLoaded(); }, 5000));
    EXPECT_EQ(m_page->GetLibraryButton()->GetLabel().ToStdWstring(), Text(33116));
    EXPECT_EQ(m_page->GetDeviceCountText()->GetLabel(), "");
    // The order matters: both devices are closed before the library is shut down.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"CloseDevice 101", "CloseDevice 102", "UnInitialize"}));

    // Cancel closes the popup, which gives the page back hidden.
    ClickAt(Button(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !m_popup->IsShown(); }, 5000));
    // The page must survive the popup's destruction, so its parent and visibility are read after
    // this.
    m_popup.reset();
    EXPECT_EQ(m_page->GetParent(), m_owner.get());
    EXPECT_FALSE(m_page->IsShown());
}

// Command 33317 of the top bar: the main window's kept page in the popup,
// given back hidden when Cancel closes it.
TEST_F(CardPageTest, TheMainWindowLendsItsKeptPageToThePopup)
{
    wxWeakRef<CMelbrantDlg> main = new CMelbrantDlg(nullptr);
    wxWeakRef<CDlgKT5500RWSet> shownPage;
    // ShowKT5500RWSetDlg does not return until the popup is closed, so the click is queued
    // beforehand and runs in the popup's own event loop. The captured references stay valid
    // because this function is still waiting in that call.
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(WaitUntil(
            [&] { return main->GetKT5500RWSetPage() && main->GetKT5500RWSetPage()->IsShownOnScreen(); }, 5000));
        shownPage = main->GetKT5500RWSetPage();
        ClickAt(shownPage->FindWindow(IDCANCEL));
    });
    EXPECT_EQ(main->ShowKT5500RWSetDlg(), IDCANCEL);
    ASSERT_NE(shownPage.get(), nullptr);
    EXPECT_EQ(main->GetKT5500RWSetPage(), shownPage.get());
    // The main window made a page of its own here, separate from the fixture's m_page, and takes
    // it back as its child.
    EXPECT_EQ(shownPage->GetParent(), main.get());
    EXPECT_FALSE(shownPage->IsShown());
    main->Destroy();
    Pump(50);
}

} // namespace ptt_card_window_test
