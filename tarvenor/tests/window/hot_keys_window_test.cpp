// Hot keys through the display server: a system-wide Alt+S reaches us while
// another program's window takes the keys, the setting window stores what is
// typed into it, and F11 in the logged-in program toggles full screen.
#include "controls/base/language.h"
#include "controls/tests/window/layout_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/message_window.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/menus/dlg_hotkey_set.h"
#include "tarvenor/shell/menus/hot_key_ctrl.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/system_hot_keys.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace hot_keys_window_test {

using app_flow::AppFlowTest;
using window_test::Pump;
using window_test::WaitUntil;

constexpr uint32_t kSnapshotCommand = 32820;

// The window the hot key's message goes to, counting what it gets.
class TargetFrame : public wxFrame, public wnd::CMessageWindow {
public:
    TargetFrame() : wxFrame(nullptr, wxID_ANY, "hot key target", wxPoint(10, 10), wxSize(200, 120)), CMessageWindow(this)
    {
        OnMessage(mainmsg::WM_COMMAND, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
            if (id == kSnapshotCommand)
                ++commands;
            return LRESULT(0);
        });
        OnMessage(mainmsg::WM_HOTKEY, [](WPARAM id, LPARAM, wnd::MessagePayload&) {
            CHotKeyMgr::GetInstance()->PostItem(static_cast<int32_t>(id));
            return LRESULT(0);
        });
    }
    ~TargetFrame() override { DetachMessages(); }
    int commands = 0;
};

// Another program on the same display: its own connection and window.
// Xlib is reached by name (the toolkit loads it) so that its macros stay
// out of the other tests built with this file.
class OtherClient {
public:
    OtherClient()
    {
        if (!Bind())
            return;
        m_display = m_x.open(nullptr);
        if (!m_display)
            return;
        m_window = m_x.createSimpleWindow(m_display, m_x.defaultRoot(m_display), kX, kY, kWidth, kHeight, 0, 0,
                                          0xFFFFFF);
        m_x.selectInput(m_display, m_window, kKeyPressMask);
        m_x.mapRaised(m_display, m_window);
        m_x.sync(m_display, 0);
    }
    ~OtherClient()
    {
        if (!m_display)
            return;
        m_x.destroyWindow(m_display, m_window);
        m_x.closeDisplay(m_display);
    }
    bool Ok() const { return m_display != nullptr; }
    // The middle of the window on the screen: with the focus on the root
    // (no window manager here) the keys go to the window under the pointer.
    wxPoint Middle() const { return wxPoint(kX + kWidth / 2, kY + kHeight / 2); }
    // Whether a press of the S key reached this window (Alt alone may).
    bool GotKeyS()
    {
        const unsigned char s = m_x.keysymToKeycode(m_display, kKeySymS);
        long event[24];
        bool got = false;
        while (m_x.checkWindowEvent(m_display, m_window, kKeyPressMask, event)) {
            unsigned int keycode = 0;
            std::memcpy(&keycode, reinterpret_cast<const char*>(event) + kKeyEventKeycodeOffset, sizeof keycode);
            got = got || keycode == s;
        }
        return got;
    }
    // Whether this client may grab Alt+S itself (no one else holds it).
    bool CanGrabAltS()
    {
        static bool refused = false;
        refused = false;
        const unsigned char s = m_x.keysymToKeycode(m_display, kKeySymS);
        m_x.sync(m_display, 0);
        const ErrorHandler previous = m_x.setErrorHandler([](void*, ErrorEvent* error) {
            refused = refused || error->errorCode == kBadAccess;
            return 0;
        });
        const unsigned long root = m_x.defaultRoot(m_display);
        m_x.grabKey(m_display, s, kMod1Mask, root, 1, kGrabModeAsync, kGrabModeAsync);
        m_x.sync(m_display, 0);
        m_x.ungrabKey(m_display, s, kMod1Mask, root);
        m_x.sync(m_display, 0);
        m_x.setErrorHandler(previous);
        return !refused;
    }

private:
    struct ErrorEvent { // XErrorEvent
        int type;
        void* display;
        unsigned long resource;
        unsigned long serial;
        unsigned char errorCode;
    };
    using ErrorHandler = int (*)(void*, ErrorEvent*);
    static constexpr long kKeyPressMask = 1;
    static constexpr int kX = 300;
    static constexpr int kY = 300;
    static constexpr unsigned kWidth = 120;
    static constexpr unsigned kHeight = 80;
    static constexpr unsigned kMod1Mask = 8;
    static constexpr int kGrabModeAsync = 1;
    static constexpr unsigned long kKeySymS = 0x73;
    static constexpr unsigned char kBadAccess = 10;
    static constexpr size_t kKeyEventKeycodeOffset = 84; // XKeyEvent::keycode on LP64

    struct Calls {
        void* (*open)(const char*) = nullptr;
        unsigned long (*defaultRoot)(void*) = nullptr;
        unsigned long (*createSimpleWindow)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                            unsigned long, unsigned long) = nullptr;
        int (*selectInput)(void*, unsigned long, long) = nullptr;
        int (*mapRaised)(void*, unsigned long) = nullptr;
        int (*sync)(void*, int) = nullptr;
        int (*checkWindowEvent)(void*, unsigned long, long, void*) = nullptr;
        unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
        ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
        int (*grabKey)(void*, int, unsigned, unsigned long, int, int, int) = nullptr;
        int (*ungrabKey)(void*, int, unsigned, unsigned long) = nullptr;
        int (*destroyWindow)(void*, unsigned long) = nullptr;
        int (*closeDisplay)(void*) = nullptr;
    };
    template <class F>
    static bool Find(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
        return function != nullptr;
    }
    bool Bind()
    {
        return Find(m_x.open, "XOpenDisplay") && Find(m_x.defaultRoot, "XDefaultRootWindow") &&
               Find(m_x.createSimpleWindow, "XCreateSimpleWindow") && Find(m_x.selectInput, "XSelectInput") &&
               Find(m_x.mapRaised, "XMapRaised") && Find(m_x.sync, "XSync") &&
               Find(m_x.checkWindowEvent, "XCheckWindowEvent") && Find(m_x.keysymToKeycode, "XKeysymToKeycode") &&
               Find(m_x.setErrorHandler, "XSetErrorHandler") && Find(m_x.grabKey, "XGrabKey") &&
               Find(m_x.ungrabKey, "XUngrabKey") && Find(m_x.destroyWindow, "XDestroyWindow") &&
               Find(m_x.closeDisplay, "XCloseDisplay");
    }

    Calls m_x;
    void* m_display = nullptr;
    unsigned long m_window = 0;
};

class HotKeysWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { device_tree_env::StartSession(L"hotkeys"); }
    // Main windows of earlier tests in the process leave their hot keys (the
    // application removes them only at its exit).
    void SetUp() override { CHotKeyMgr::GetInstance()->RemoveAll(); }
    void TearDown() override
    {
        CHotKeyMgr::GetInstance()->RemoveItem(4097);
        CHotKeyMgr::GetInstance()->SetSystemHotKeys(nullptr);
    }
};

TEST_F(HotKeysWindowTest, AltSStaysSystemWideAndReachesUsWhileTheKeysGoToAnotherProgram)
{
    const std::unique_ptr<ISystemHotKeys> systemKeys = CreateX11SystemHotKeys();
    ASSERT_TRUE(systemKeys) << "the toolkit runs on an X display here";
    CHotKeyMgr* manager = CHotKeyMgr::GetInstance();
    manager->SetSystemHotKeys(systemKeys.get());
    auto* target = new TargetFrame;
    target->Show();
    OtherClient other;
    ASSERT_TRUE(other.Ok());
    ASSERT_TRUE(other.CanGrabAltS()) << "nobody holds Alt+S yet";

    // Alt+S asked for as a local key stays system-wide and is grabbed.
    CHotKeyItem item;
    item.Reset(4097);
    item.Init(true, false, false, false, 'R', target->GetTargetId(), mainmsg::WM_COMMAND, kSnapshotCommand, 0);
    item.SetKeyFromHotKeyCtrl('S', 4);
    item.SetActive(true);
    item.SetEnabled(false);
    ASSERT_EQ(manager->AddItem(item), 0);
    ASSERT_TRUE(manager->FindItem(4097)->flags & CHotKeyItem::kRegistered);
    EXPECT_FALSE(other.CanGrabAltS()) << "the key is held on the whole display";

    wxUIActionSimulator keys;
    keys.MouseMove(other.Middle());
    Pump(30);
    other.GotKeyS();
    keys.Char('s', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return target->commands == 1; }, 5000));
    EXPECT_FALSE(other.GotKeyS()) << "the grab takes the key from the focused program";

    // With Caps Lock on the key still counts (grabbed with the Lock states too).
    keys.Char(WXK_CAPITAL);
    keys.Char('s', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return target->commands == 2; }, 5000));
    keys.Char(WXK_CAPITAL);

    // Removed, the grab is released for others.
    manager->RemoveItem(4097);
    EXPECT_TRUE(other.CanGrabAltS());
    // And the key goes to the focused program again.
    keys.Char('s', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil([&] { return other.GotKeyS(); }, 5000));
    EXPECT_EQ(target->commands, 2);
    target->Destroy();
    Pump(20);
}

TEST_F(HotKeysWindowTest, TheSettingWindowStoresTheTypedKeyInSetting122)
{
    CHotKeyMgr* manager = CHotKeyMgr::GetInstance();
    CHotKeyItem item;
    item.Reset(4097);
    item.Init(true, false, false, false, 'R', wnd::kNoTarget, mainmsg::WM_COMMAND, kSnapshotCommand, 0);
    ASSERT_EQ(manager->AddItem(item), 0); // inactive Ctrl+R

    const std::wstring language = CLanguage::GetInstance()->LanguageFile();
    CLanguage::GetInstance()->SetLanguageFile(
        std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
    auto* dlg = new CDlgHotkeySet(nullptr);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->IsShownOnScreen(); }, 5000));
    dlg->Raise();
    // The note shows whole: every line within its width, all lines within its height.
    const auto* note = dynamic_cast<wxStaticText*>(dlg->FindWindow(CDlgHotkeySet::IDC_NOTE));
    ASSERT_NE(note, nullptr);
    wxString whole = note->GetLabel();
    whole.Replace("\n", " ");
    ASSERT_NE(whole.Find("while the program has the focus"), wxNOT_FOUND) << whole;
    int lines = 0;
    for (const wxString& line : wxSplit(note->GetLabel(), '\n', '\0')) {
        EXPECT_LE(note->GetTextExtent(line).x, note->GetSize().x) << line;
        ++lines;
    }
    EXPECT_GE(note->GetSize().y, lines * note->GetCharHeight()) << lines << " lines";
    EXPECT_LE(note->GetRect().GetRight(), dlg->GetClientSize().x) << "the note runs past the window's edge";
    EXPECT_LE(note->GetRect().GetBottom(), dlg->FindWindow(IDOK)->GetPosition().y);
    EXPECT_TRUE(layout_checks::LaidOutCleanly(dlg));
    EXPECT_FALSE(dlg->GetCheckBox()->GetValue());
    EXPECT_FALSE(dlg->GetHotKeyCtrl()->IsEnabled());
    EXPECT_EQ(dlg->GetHotKeyCtrl()->GetShownText(), "Ctrl+R");

    window_test::ClickAt(dlg->GetCheckBox(), wxPoint(8, dlg->GetCheckBox()->GetClientSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetHotKeyCtrl()->IsEnabled(); }, 5000));
    window_test::ClickAt(dlg->GetHotKeyCtrl());
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetHotKeyCtrl()->HasFocus(); }, 5000));
    wxUIActionSimulator keys;
    keys.Char('s', wxMOD_ALT);
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetHotKeyCtrl()->GetShownText() == "Alt+S"; }, 5000));

    window_test::ClickAt(dlg->FindWindow(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->GetReturnCode(), IDOK);
    EXPECT_EQ(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStrEx(INI_ID_HOTKEY, 4097), L"1_0_83_4");
    const auto stored = manager->FindItem(4097);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->IsActive());
    EXPECT_EQ(stored->virtualKey, 'S');
    EXPECT_TRUE(stored->flags & CHotKeyItem::kSystemWide) << "Alt without Ctrl stays system-wide";
    dlg->Destroy();
    Pump(20);
    CLanguage::GetInstance()->SetLanguageFile(language);
}

// The whole program logged in: F11 goes through the application's key
// filter to the top bar, which toggles the main window's full screen.
TEST_F(AppFlowTest, F11TogglesTheMainWindowsFullScreen)
{
    ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
    ASSERT_TRUE(m_main);
    app_flow::AppKeyFilter filter(*m_app);
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    ASSERT_FALSE(layout->IsFullScreen());
    auto* top = dynamic_cast<wxTopLevelWindow*>(m_main.get());
    ASSERT_TRUE(top);
    top->Raise();
    ASSERT_TRUE(WaitUntil([&] { return top->IsActive(); }, 5000));
    wxUIActionSimulator keys;
    keys.Char(WXK_F11);
    ASSERT_TRUE(WaitUntil([&] { return layout->IsFullScreen(); }, 5000));
    keys.Char(WXK_F11);
    ASSERT_TRUE(WaitUntil([&] { return !layout->IsFullScreen(); }, 5000));
}

} // namespace hot_keys_window_test
