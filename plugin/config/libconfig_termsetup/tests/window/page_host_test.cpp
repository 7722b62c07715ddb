// The page host window: headers by device model, the first read, the status
// log, and the whole plug-in loaded from the program folder as the host does.
#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "platform/code_page.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_main.h"
#include "plugin/config/libconfig_termsetup/pages/dlg_status.h"
#include "plugin/config/libconfig_termsetup/pages/edit_check.h"
#include "plugin/config/libconfig_termsetup/pages/msg_tip.h"
#include "plugin/config/libconfig_termsetup/pages/page_host_slot.h"
#include "plugin/config/libconfig_termsetup/tests/test_terminal.h"
#include "plugin/config/libconfig_termsetup/voru_api.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <vector>

namespace page_host_window_tests {

using termsetup_test::TermsetupHost;
using termsetup_test::TestTerminal;

// Opens the page host through the plug-in's entry points and checks what a host program would see:
// headers, log, reads and the closing of the window. Open hands over language file, device and
// callbacks and then displays; the test terminal behind the callbacks records the requests, which
// is how the tests count reads. One test goes through TermsetupHost and the loaded module instead,
// and the last builds a lone edit with a window to receive its notices. TearDown sends the close
// message while the frame still exists and resets the context last, because the context was given
// the address of the fixture's terminal.
class PageHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        CLanguage::GetInstance()->SetLanguageFile(platform::Utf8ToWide(TermsetupHost::LanguageFile()));
        // Answers each message tip with 1 at once, so no test waits for a user.
        termsetup::SetTipMessageHook([](const std::wstring&, int) { return 1; });
        m_frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(30, 30), wxSize(1000, 600));
        m_frame->Show();
        window_test::Pump(50);
    }

    void TearDown() override
    {
        MSG close{};
        close.message = voru::kWmClose;
        VORU_DllPreTranslateMessage(&close);
        termsetup::SetTipMessageHook({});
        // wxWidgets deletes a top-level window on a later turn of the event loop, so the pump lets
        // the frame go before the fixture does.
        m_frame->Destroy();
        window_test::Pump(50);
        termsetup::ResetContext();
    }

    // The host's order, in process: the code linked into the test.
    CDlgMain* Open(int model) { return Open(model, m_frame); }
    CDlgMain* Open(int model, wxWindow* container)
    {
        // The display call reads the first page before it returns, so language, device and
        // callbacks must all be in place by then.
        VORU_SetLangPath(TermsetupHost::LanguageFile().c_str());
        VORU_IsEnableDll(6, model, 0);
        VORU_SetDevChannelNum(4);
        VORU_SetConfigFunction(&TestTerminal::ExchangeCallback, &TestTerminal::FileCallback, &terminal);
        VORU_SetConfigFunctionEx(&TestTerminal::ExchangeCallbackEx, 0);
        VORU_DisplayConfig(container, "");
        // The display call returns null even when it succeeds, so the host window is looked up
        // among the container's children.
        for (wxWindow* child : container->GetChildren()) {
            if (auto* host = dynamic_cast<CDlgMain*>(child))
                return host;
        }
        return nullptr;
    }

    std::vector<int> HeaderIds(CDlgMain* host) const
    {
        std::vector<int> ids;
        for (const auto& [id, entry] : host->GetPages()) {
            // A header counts when the window found under the page's id is that very header. The
            // ids keep the order of GetPages, and comparing the vectors checks that order too.
            if (entry.header && host->FindWindow(id) == entry.header)
                ids.push_back(id);
        }
        return ids;
    }

    TestTerminal terminal;
    wxFrame* m_frame = nullptr;
};

TEST_F(PageHostTest, HeadersFollowTheDeviceModel)
{
    struct Case {
        int model;
        std::vector<int> headers;
        // 0 marks a model without a header for page 3005; its caption is then not checked.
        int captionOf3005;
    };
    const Case cases[] = {
        {23, {3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008}, 18100},
        {24, {3000, 3001, 3002, 3003, 3004, 3005}, 18000},
        {99, {3000, 3001, 3002, 3003, 3004}, 0},
    };
    for (const Case& c : cases) {
        CDlgMain* host = Open(c.model);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(HeaderIds(host), c.headers) << c.model;
        if (c.captionOf3005) {
            EXPECT_EQ(host->GetPageTitle(3005), wxString(CLanguage::GetInstance()->GetString(c.captionOf3005)));
        }
        EXPECT_EQ(host->GetPageTitle(3000), "Registration and link");
        EXPECT_EQ(host->GetPageTitle(3099), "");
        // The headers stand in a column, one pixel apart, the pages beside them.
        const wxRect first = host->FindWindow(3000)->GetRect();
        const wxRect second = host->FindWindow(3001)->GetRect();
        EXPECT_EQ(first.GetPosition(), wxPoint(0, 0));
        // The first header starts at 0, so with a height of 30 it fills rows 0 to 29, row 30 stays
        // free and the second starts at 31.
        EXPECT_EQ(second.GetTop(), first.GetHeight() + 1);
        EXPECT_EQ(host->GetPage(3000)->GetPosition(), wxPoint(first.GetWidth(), 0));
        // The next pass uses the same frame, and Open returns the first host it finds there, so
        // this one must be gone before the next model is opened.
        MSG close{};
        close.message = voru::kWmClose;
        VORU_DllPreTranslateMessage(&close);
        EXPECT_TRUE(m_frame->GetChildren().empty());
    }
}

TEST_F(PageHostTest, FirstPageIsReadBeforeTheDisplayReturnsAndLogged)
{
    // Has to come before Open, which already makes the first read.
    terminal.RefuseReads(true);
    CDlgMain* host = Open(0);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(terminal.Exchanges().size(), 1u);
    EXPECT_EQ(host->GetCurrentPageId(), 3000);
    EXPECT_TRUE(host->GetPage(3000)->IsShown());
    EXPECT_FALSE(host->GetPage(3001)->IsShown());
    // Two entries, the result above the start.
    const wxString log = host->GetStatus()->GetLog();
    const int result = log.Find("Get parameters[Registration and link] failed\r\n");
    const int start = log.Find("Get parameters[Registration and link] ......\r\n\r\n");
    // Twelve characters stand before the message in the top entry. Find gives the first match, so
    // a start entry on top would push the result further down.
    EXPECT_EQ(result, 12);
    EXPECT_GT(start, result);
    // A page whose first read failed is loaded all the same: no second read.
    terminal.RefuseReads(false);
    // Going by way of 3001 makes the return to 3000 a real change of page, which is where a second
    // read would show.
    host->SelectPage(3001);
    host->SelectPage(3000);
    EXPECT_EQ(terminal.ReadRequests().size(), 2u); // 3000 and 3001
    // The clear button empties the log.
    wxUIActionSimulator sim;
    wxWindow* clear = host->GetStatus()->FindWindow(CDlgStatus::kClearId);
    ASSERT_NE(clear, nullptr);
    // The button needs its final place on the screen before its rectangle is taken for the click.
    window_test::Pump(100);
    const wxRect rect = clear->GetScreenRect();
    sim.MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
    window_test::Pump(30);
    sim.MouseClick();
    ASSERT_TRUE(window_test::WaitUntil([&] { return host->GetStatus()->GetLog().empty(); }, 5000));
    // Get without a page selected: a start and a failure with an empty caption.
    host->SelectPage(3090);
    host->OnGetParam();
    EXPECT_EQ(host->GetStatus()->GetLog().Find("Get parameters[] failed"), 12);
}

TEST_F(PageHostTest, ModuleFromTheProgramFolderOpensAndClosesItsWindow)
{
    TermsetupHost plugin;
    ASSERT_TRUE(plugin.IsLoaded()) << plugin.LoadError();
    ASSERT_TRUE(plugin.Prepare(terminal, 6, 23));
    EXPECT_EQ(plugin.Display(m_frame), nullptr);
    // The window is in the container, over its whole client area, page 3000 read.
    ASSERT_EQ(m_frame->GetChildren().size(), 1u);
    wxWindow* window = m_frame->GetChildren().front();
    EXPECT_EQ(window->GetSize(), m_frame->GetClientSize());
    // Among the models tested above, 23 alone has header 3008, so finding it shows that the model
    // given to Prepare reached the module.
    EXPECT_NE(window->FindWindow(3008), nullptr);
    ASSERT_EQ(terminal.ReadRequests().size(), 1u);
    // The whole page is asked for in one request of four parameters, not in one request for each.
    EXPECT_EQ(terminal.ReadRequests()[0], (std::vector<uint32_t>{0x81, 0x82, 0x83, 0x84}));
    auto* province = dynamic_cast<wxTextCtrl*>(window->FindWindow(1031));
    ASSERT_NE(province, nullptr);
    EXPECT_EQ(province->GetValue(), "44");
    // Closing twice destroys it once.
    EXPECT_EQ(plugin.Close(), 0);
    EXPECT_TRUE(m_frame->GetChildren().empty());
    EXPECT_EQ(plugin.Close(), 0);
    // A new display after a close works with the stored callbacks.
    plugin.Display(m_frame);
    EXPECT_EQ(m_frame->GetChildren().size(), 1u);
    // The new window starts with unread pages, so page 3000 is read once more.
    EXPECT_EQ(terminal.ReadRequests().size(), 2u);
    EXPECT_EQ(plugin.Close(), 0);
    EXPECT_TRUE(m_frame->GetChildren().empty());
}

TEST_F(PageHostTest, ContainerDestroyedBeforeTheCloseRequest)
{
    // The host's container window goes first, taking the page host with it.
    auto* container = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), m_frame->GetClientSize());
    CDlgMain* host = Open(0, container);
    ASSERT_NE(host, nullptr);
    // Without this check the null expected after the destruction would prove nothing, as it could
    // have been null from the start.
    ASSERT_EQ(termsetup::OpenPageHost(), host);
    container->Destroy();
    window_test::Pump(50);
    ASSERT_EQ(termsetup::OpenPageHost(), nullptr) << "the entry points still know the destroyed window";
    // The close request that follows is an ordinary message, and the next
    // display works with the stored callbacks.
    MSG close{};
    close.message = voru::kWmClose;
    EXPECT_EQ(VORU_DllPreTranslateMessage(&close), 0);
    EXPECT_EQ(VORU_DisplayConfig(m_frame, ""), nullptr);
    ASSERT_EQ(m_frame->GetChildren().size(), 1u);
    EXPECT_EQ(termsetup::OpenPageHost(), m_frame->GetChildren().front());
    // One read came from the display in the container and one from the display in the frame; the
    // close request between them added none.
    EXPECT_EQ(terminal.ReadRequests().size(), 2u);
}

TEST_F(PageHostTest, AsciiEditRefusesPastedWideText)
{
    // Stands in for the page that owns the edit and keeps the lParam of each notice, so both their
    // number and their sender can be checked.
    struct Receiver : wnd::CMessageWindowT<wxPanel> {
        explicit Receiver(wxWindow* parent) : wnd::CMessageWindowT<wxPanel>(parent)
        {
            OnMessage(0x7001, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
                notices.push_back(lParam);
                return LRESULT(0);
            });
        }
        std::vector<LPARAM> notices;
    };
    // The frame owns the receiver and the receiver owns the edit, so destroying the frame in
    // TearDown deletes both.
    auto* receiver = new Receiver(m_frame);
    auto* edit = new CEditCheck(receiver, 1500, wxPoint(10, 10), wxSize(200, 28));
    edit->m_pNotifyWnd = receiver;
    edit->m_nNotifyMsg = 0x7001;
    receiver->SetSize(0, 0, 400, 100);
    window_test::Pump(50);
    wxUIActionSimulator sim;
    const auto paste = [&](const wxString& text) {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it is not deleted here. It is
        // closed again before the key press, because the edit has to open it to paste.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        edit->SetFocus();
        window_test::Pump(50);
        sim.Char('v', wxMOD_CONTROL);
        window_test::Pump(150);
    };
    paste("abc");
    EXPECT_EQ(edit->GetValue(), "abc");
    EXPECT_TRUE(receiver->notices.empty());
    // One wide character refuses the whole paste: neither the x and y around it nor the earlier
    // abc may remain.
    paste(wxString(L"x\u4E2Dy"));
    EXPECT_EQ(edit->GetValue(), "");
    // The notice may arrive after the text has been cleared, so it is waited for.
    ASSERT_TRUE(window_test::WaitUntil([&] { return receiver->notices.size() == 1; }, 3000));
    // The lParam carries the address of the edit, which lets one window serve several edits and
    // tell them apart.
    EXPECT_EQ(receiver->notices[0], reinterpret_cast<LPARAM>(edit));
    // Typed ASCII goes in.
    sim.Text("ok1");
    window_test::Pump(100);
    EXPECT_EQ(edit->GetValue(), "ok1");
}

} // namespace page_host_window_tests
