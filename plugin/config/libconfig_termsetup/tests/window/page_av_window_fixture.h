#pragma once
// The page host window for a device of model 23 or 24 in a top-level frame,
// its exchange pointed at the test terminal, the English texts loaded and the
// message tip captured: the window tests of the channel, stream, time-slot
// photo and night pages drive one page of it with real input events.
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/tests/window/event_pump.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace av_page_window {

class AvPageWindowTest : public testing::Test {
protected:
    // The frame with the host window of a type-6 device of the model showing
    // page pageId (read on selection from the terminal as it is now).
    void OpenPage(int pageId, int deviceModel)
    {
        const std::string file = termsetup_test::TermsetupHost::LanguageFile();
        CLanguage::GetInstance()->SetLanguageFile(std::wstring(file.begin(), file.end()));
        termsetup::SetTipMessageHook([this](const std::wstring& text, int) {
            tips.push_back(text);
            return 1;
        });
        m_connection = std::make_unique<termsetup_test::ConnectInProcess>(terminal, 6, deviceModel);
        m_frame = new wxFrame(nullptr, wxID_ANY, "termsetup", wxPoint(20, 20), wxSize(1000, 600));
        m_frame->Show();
        host = new CDlgMain(m_frame, 6, deviceModel);
        host->SetSize(m_frame->GetClientSize());
        host->Show();
        host->InitPages();
        host->SelectPage(pageId);
        page = host->GetPage(pageId);
        ASSERT_NE(page, nullptr);
        m_frame->Raise();
        ASSERT_TRUE(window_test::WaitUntil([&] { return page->IsShownOnScreen(); }, 5000));
        window_test::Pump(100);
    }

    void TearDown() override
    {
        termsetup::SetTipMessageHook({});
        if (m_frame) {
            host->DestroyPages();
            m_frame->Destroy();
            window_test::Pump(50);
        }
        m_connection.reset();
    }

    template <class Control = wxWindow>
    Control* Find(int id) const
    {
        return dynamic_cast<Control*>(page->FindWindow(id));
    }
    std::wstring TextOf(int id) const
    {
        auto* edit = Find<wxTextCtrl>(id);
        return edit ? edit->GetValue().ToStdWstring() : std::wstring(L"<none>");
    }
    std::wstring Lang(int id) const { return CLanguage::GetInstance()->GetString(id); }

    // A left click in the middle of the window, through the display server.
    void Click(wxWindow* window)
    {
        ASSERT_NE(window, nullptr);
        wxUIActionSimulator sim;
        const wxRect rect = window->GetScreenRect();
        sim.MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
        window_test::Pump(30);
        sim.MouseClick();
        window_test::Pump(80);
    }

    // Replaces the edit's text by typing (after a click into it).
    void Type(int id, const char* text)
    {
        auto* edit = Find<wxTextCtrl>(id);
        ASSERT_NE(edit, nullptr) << id;
        Click(edit);
        ASSERT_TRUE(window_test::WaitUntil([&] { return wxWindow::FindFocus() == edit; }, 5000)) << id;
        edit->SelectAll();
        wxUIActionSimulator sim;
        sim.Char(WXK_DELETE);
        window_test::Pump(15);
        for (const char* p = text; *p; ++p) {
            sim.Char(static_cast<unsigned char>(*p));
            window_test::Pump(15);
        }
        window_test::Pump(50);
    }

    // Chooses the entry of a list by keys on the focused list.
    void Choose(int id, const wxString& text)
    {
        auto* list = Find<wxChoice>(id);
        ASSERT_NE(list, nullptr) << id;
        list->SetFocus();
        ASSERT_TRUE(window_test::WaitUntil([&] { return wxWindow::FindFocus() == list; }, 5000)) << id;
        wxUIActionSimulator sim;
        ASSERT_TRUE(sim.Select(text)) << id << " " << text;
        window_test::Pump(80);
        ASSERT_EQ(list->GetStringSelection(), text) << id;
    }

    // The host's set button, pressed with the space key once it has the focus.
    void PressSet()
    {
        wxWindow* button = host->FindWindow(CDlgMain::kSetId);
        ASSERT_NE(button, nullptr);
        button->SetFocus();
        ASSERT_TRUE(window_test::WaitUntil([&] { return wxWindow::FindFocus() == button; }, 5000));
        wxUIActionSimulator().Char(' ');
        window_test::Pump(100);
    }

    // The host window as the screen shows it, into <build>/screenshots/.
    void SaveShot(const std::string& name)
    {
        window_test::Pump(200);
        const wxImage image = CaptureWindowImage(host);
        ASSERT_TRUE(image.IsOk());
        const std::string folder = TERMSETUP_SHOT_DIR;
        wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const std::string path = folder + "/termsetup_" + name + ".png";
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
    }

    termsetup_test::TestTerminal terminal;
    CDlgMain* host = nullptr;
    CDlgCfgBase* page = nullptr;
    std::vector<std::wstring> tips;

private:
    std::unique_ptr<termsetup_test::ConnectInProcess> m_connection;
    wxFrame* m_frame = nullptr;
};

} // namespace av_page_window
