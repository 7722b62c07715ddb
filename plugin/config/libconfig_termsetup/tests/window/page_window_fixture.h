#pragma once
// A page host window for a type-6 device in a top-level frame, its exchange
// pointed at the test terminal, the English texts loaded and the message tip
// captured: the window tests of the pages drive one page of it with real
// input events (models 23 and 24 for the audio/video pages).
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/window_probes.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/tests/page_test_support.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace termsetup_window {

class PageWindowTest : public testing::Test {
protected:
    // The frame with the host window of a device of the model showing page
    // pageId (read on selection from the terminal as it is now).
    void OpenPage(int pageId, int deviceModel = 0)
    {
        termsetup_test::LoadEnglishTexts();
        termsetup::SetTipMessageHook([this](const std::wstring& text, int mode) {
            tips.push_back(text);
            tipModes.push_back(mode);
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
    wxTextCtrl* Edit(int id) const { return Find<wxTextCtrl>(id); }
    std::wstring TextOf(int id) const
    {
        auto* edit = Edit(id);
        return edit ? edit->GetValue().ToStdWstring() : std::wstring(L"<none>");
    }
    std::wstring Lang(int id) const { return CLanguage::GetInstance()->GetString(id); }

    // Focuses the control by a click on it and types the text at the end of
    // what it holds (a '\b' is a backspace); select-all first when replace.
    void Type(int id, const char* text, bool replace = true)
    {
        wxTextCtrl* edit = Edit(id);
        ASSERT_NE(edit, nullptr) << id;
        FocusByClick(edit);
        ASSERT_EQ(wxWindow::FindFocus(), edit) << id;
        wxUIActionSimulator sim;
        if (replace) {
            edit->SelectAll();
            sim.Char(WXK_DELETE);
            window_test::Pump(15);
        } else {
            edit->SetInsertionPointEnd();
        }
        for (const char* p = text; *p; ++p) {
            sim.Char(*p == '\b' ? int(WXK_BACK) : int(static_cast<unsigned char>(*p)));
            window_test::Pump(15);
        }
        window_test::Pump(50);
    }

    // A click that should give the window the focus (and take it from the
    // window that had it).
    void FocusByClick(wxWindow* window)
    {
        Click(window);
        if (window_test::WaitUntil([&] { return wxWindow::FindFocus() == window; }, 1000))
            return;
        // A balloon popup that went away may leave the frame without the
        // display's input focus: take it back.
        m_frame->Raise();
        window->SetFocus();
        window_test::WaitUntil([&] { return wxWindow::FindFocus() == window; }, 5000);
        window_test::Pump(50);
    }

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

    // A balloon is a transient popup that takes the next click to go away:
    // that click lands on a free spot of the page.
    void DismissBalloon()
    {
        wxUIActionSimulator sim;
        const wxRect rect = page->GetScreenRect();
        sim.MouseMove(rect.GetRight() - 4, rect.GetBottom() - 4);
        window_test::Pump(30);
        sim.MouseClick();
        window_test::Pump(100);
    }

    // The host's set and get buttons: a press and release of the left button
    // handed to the button (the page area may lie over it on a short screen).
    void PressSet() { PressButton(CDlgMain::kSetId); }
    void PressGet() { PressButton(CDlgMain::kGetId); }
    void PressButton(int id)
    {
        wxWindow* button = host->FindWindow(id);
        ASSERT_NE(button, nullptr);
        window_test::SendMouse(button, wxEVT_LEFT_DOWN, 5, 5, true);
        window_test::SendMouse(button, wxEVT_LEFT_UP, 5, 5, false);
        window_test::Pump(50);
    }

    // The host's set button, given the focus (the edit left behind checks
    // and keeps its value) and pressed with the space key.
    void PressSetByKey()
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
    std::vector<int> tipModes;

private:
    std::unique_ptr<termsetup_test::ConnectInProcess> m_connection;
    wxFrame* m_frame = nullptr;
};

} // namespace termsetup_window
