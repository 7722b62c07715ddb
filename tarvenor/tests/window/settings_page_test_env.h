#pragma once
// What the settings page window tests share: a plain host frame that records
// the close requests its page posts, the restart requests answered by the
// test, and typing or choosing through the display server.
#include "controls/combos/combo_box.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/message_window.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/settings/settings_page_support.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace settings_page_test {

using window_test::Pump;
using window_test::WaitUntil;

// The host of a page: a frame that is a message window, as the hosts are.
class CHostFrame : public wnd::CMessageWindowT<wxFrame> {
public:
    CHostFrame() : CMessageWindowT<wxFrame>(nullptr, wxID_ANY, "settings", wxPoint(30, 30), wxSize(800, 600))
    {
        OnMessage(settings_msg::WM_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
            ++closeRequests;
            return LRESULT(0);
        });
    }
    int closeRequests = 0;
};

// A page in a host frame, its restart requests recorded and answered with
// restartAnswer (7: no, as when nothing changed).
template <class Page>
class SettingsPageFixture : public login_test_env::LoginEnvFixture {
protected:
    void TearDown() override
    {
        if (m_host)
            m_host->Destroy();
        Pump(20);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        CStaticObject<CVersionsMgr>::GetInstance()->SetSubVersionValue(0);
        login_test_env::LoginEnvFixture::TearDown();
    }

    Page* Open()
    {
        m_host = new CHostFrame();
        m_page = new Page(m_host);
        m_page->SetRestartRequest([this](int changed, int bit) {
            restarts.emplace_back(changed, bit);
            return restartAnswer;
        });
        m_host->SetClientSize(m_page->GetSize());
        m_host->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 5000));
        m_host->Raise();
        Pump(100);
        return m_page;
    }

    // Replaces an edit's text by keys typed into it.
    static void Retype(wxTextCtrl* edit, const char* text)
    {
        edit->SetFocus();
        edit->SelectAll();
        login_test_env::TypeInto(edit, text);
    }

    // Moves a combo's selection by Down (positive) or Up keys.
    static void Choose(CComboBox* combo, int steps)
    {
        combo->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == combo; }, 5000));
        const int key = steps >= 0 ? WXK_DOWN : WXK_UP;
        for (int i = 0; i < std::abs(steps); ++i)
            window_test::PressKeys(combo, {key});
    }

    void ClickSave() { window_test::ClickAt(m_page->GetSaveButton()); }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    CHostFrame* m_host = nullptr;
    Page* m_page = nullptr;
    std::vector<std::pair<int, int>> restarts;
    int restartAnswer = 7;
};

} // namespace settings_page_test
