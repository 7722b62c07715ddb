/*
 * Tests the checks a dialog runs on its input fields, and the closing of the dialogs that stand
 * below a window, both against real wxWidgets windows. For the field checks a shared fixture puts
 * a text into one field, parks the focus in another and runs the check. A rejected text must then
 * leave its field focused and selected, while an accepted one must leave focus and selection
 * alone. The closing tests record which windows get a close request, first with modeless dialogs
 * in several ownership chains, then with two nested modal loops.
 */
#include "controls/tests/window/event_pump.h"
#include "controls/base/dialog_checks.h"
#include "controls/dialogs/dialog_results.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <climits>
#include <functional>
#include <set>

namespace {

enum { kField = 101, kOther = 102, kLabel = 103, kNested = 104 };

using window_test::WaitUntil;

class DialogChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = new wxDialog(nullptr, wxID_ANY, "checks");
        m_field = new wxTextCtrl(m_dialog, kField, "", wxPoint(10, 10), wxSize(200, -1));
        m_other = new wxTextCtrl(m_dialog, kOther, "other", wxPoint(10, 50), wxSize(200, -1));
        // The blanks around the label and the nested field's text let the trimming be tested on
        // more than the main field.
        new wxStaticText(m_dialog, kLabel, "  Label\t ", wxPoint(10, 90));
        // The panel puts one field a level deeper, so a lookup that covers only the dialog's
        // direct children would miss it.
        auto* panel = new wxPanel(m_dialog, wxID_ANY, wxPoint(10, 120), wxSize(200, 40));
        new wxTextCtrl(panel, kNested, " nested ", wxPoint(0, 0), wxSize(150, -1));
        m_dialog->Show();
        m_dialog->Raise();
        // The focus checks need a window that is really on screen, and showing may finish only
        // after further events have run.
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        m_dialog->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // Gives the focus to the other field, with no selection in ours.
    void Reset(const char* text)
    {
        // ChangeValue sends no text event, unlike SetValue, so preparing a case triggers no
        // handlers.
        m_field->ChangeValue(text);
        m_field->SetSelection(0, 0);
        m_other->SetFocus();
        // A failed assertion returns only from this helper, so callers have to ask HasFatalFailure
        // before they go on.
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_other; })) << text;
    }

    // The field has the focus and its whole text is selected.
    void ExpectFocusedAndSelected(const std::string& what)
    {
        long from = -1;
        long to = -1;
        m_field->GetSelection(&from, &to);
        EXPECT_EQ(from, 0) << what;
        // This also holds for an empty field, where start, end and last position are all 0.
        EXPECT_EQ(to, m_field->GetLastPosition()) << what;
        EXPECT_EQ(m_field->GetInsertionPoint(), 0) << what; // the caret at the start
        EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_field; })) << what;
    }

    void ExpectUntouched(const std::string& what)
    {
        long from = -1;
        long to = -1;
        m_field->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << what;
        // Pending events run first, so that a focus change still under way would be seen. Waiting
        // for a condition does not work here, since the focus is already in the other field and
        // the wait would end at once.
        wxYield();
        EXPECT_EQ(wxWindow::FindFocus(), m_other) << what;
    }

    struct Case {
        const char* text;
        bool ok;
    };

    // Runs each text through the check and compares both the answer and the side effect. The check
    // must return true for a valid text; the description names the check and the text, so a
    // failure shows which case it was.
    void RunCases(const char* name, const std::vector<Case>& cases, const std::function<bool()>& check)
    {
        for (const Case& c : cases) {
            Reset(c.text);
            if (HasFatalFailure())
                return;
            const std::string what = std::string(name) + " \"" + c.text + "\"";
            EXPECT_EQ(check(), c.ok) << what;
            if (c.ok)
                ExpectUntouched(what);
            else
                ExpectFocusedAndSelected(what);
        }
    }

    wxDialog* m_dialog = nullptr;
    wxTextCtrl* m_field = nullptr;
    wxTextCtrl* m_other = nullptr;
};

} // namespace

TEST_F(DialogChecks, TrimmedTextOfItems)
{
    m_field->ChangeValue(" \t 12 34 \r\n");
    // Only the ends are trimmed; the blank between the digits stays. An unknown id or a null
    // dialog gives an empty text below.
    EXPECT_EQ(GetDlgItemTrimmedText(m_dialog, kField), L"12 34");
    EXPECT_EQ(GetDlgItemTrimmedText(m_dialog, kLabel), L"Label");
    EXPECT_EQ(GetDlgItemTrimmedText(m_dialog, kNested), L"nested");
    EXPECT_EQ(GetDlgItemTrimmedText(m_dialog, 999), L"");
    EXPECT_EQ(GetDlgItemTrimmedText(nullptr, kField), L"");
    FocusDlgItemText(nullptr, kField); // nothing to do, no crash
    FocusDlgItemText(m_dialog, 999);
}

TEST_F(DialogChecks, Port)
{
    // Ports run from 1 to 65535 and surrounding blanks are allowed. The twenty-digit number must
    // fail and not wrap round to something in range.
    RunCases("port",
             {{"1", true}, {"65535", true}, {" 8080 ", true}, {"0", false}, {"65536", false},
              {"80a0", false}, {"", false}, {"   ", false}, {"-1", false}, {"99999999999999999999", false}},
             [&] { return CheckDlgItemPort(m_dialog, kField); });
}

TEST_F(DialogChecks, DigitsAndRange)
{
    // Leading zeros are accepted, but an empty text, a blank between digits and a character
    // outside ASCII are not.
    RunCases("digits", {{"007", true}, {"", false}, {"1 2", false}, {"\xEF\xBC\x91", false}},
             [&] { return CheckDlgItemDigits(m_dialog, kField); });
    // Both limits belong to the range. 4294967306 is 2^32 + 10, which would become 10 and pass if
    // it were cut to 32 bits.
    RunCases("range", {{"10", true}, {"20", true}, {"9", false}, {"21", false}, {"4294967306", false}, {"x", false}},
             [&] { return CheckDlgItemRange(m_dialog, kField, 10, 20); });
    // The same trap at the lower limit: 4294967296 is 2^32 and would be cut to 0. The upper limit,
    // INT_MAX, is itself accepted.
    RunCases("wide range", {{"2147483647", true}, {"0", true}, {"4294967296", false}},
             [&] { return CheckDlgItemRange(m_dialog, kField, 0, INT_MAX); });
}

TEST_F(DialogChecks, Host)
{
    // The valid names need no outside name server: one is a numeric address and the other is the
    // local machine. Two dots in a row leave an empty label, which is no valid host name.
    RunCases("host", {{"127.0.0.1", true}, {" localhost ", true}, {"", false}, {"bad..name", false}},
             [&] { return CheckDlgItemHost(m_dialog, kField); });
    EXPECT_TRUE(IsResolvableHost(L"127.0.0.1"));
    // 300 characters are more than a DNS name may have.
    EXPECT_FALSE(IsResolvableHost(std::wstring(300, L'a')));
}

TEST_F(DialogChecks, EmptyReportsTheFault)
{
    // This check answers the other way round: true means the field is empty, which is the fault.
    // RunCases expects true for a valid text, so the steps are written out here.
    Reset("   ");
    EXPECT_TRUE(CheckDlgItemEmpty(m_dialog, kField));
    ExpectFocusedAndSelected("blanks");
    Reset("x");
    EXPECT_FALSE(CheckDlgItemEmpty(m_dialog, kField));
    ExpectUntouched("text");
}

namespace {

// Records which windows receive a close request; the default handling follows.
struct CloseRecorder {
    // Being a set, this tells which windows were asked to close, but neither how often nor in
    // which order.
    std::set<std::string> closed;

    void Watch(wxWindow* window, const std::string& name)
    {
        // The handler keeps a pointer to the recorder, which therefore has to outlive the watched
        // windows. Without Skip the default handling would not run, and the dialogs would stay
        // open.
        window->Bind(wxEVT_CLOSE_WINDOW, [this, name](wxCloseEvent& event) {
            closed.insert(name);
            event.Skip();
        });
    }
};

} // namespace

TEST(CloseChildModalDialogs, ClosesDialogsWhoseDialogChainReachesTheWindow)
{
    CloseRecorder recorder;
    auto* main = new wxDialog(nullptr, wxID_ANY, "main");
    auto* panel = new wxPanel(main);
    auto* child = new wxDialog(main, wxID_ANY, "child");
    auto* grandchild = new wxDialog(child, wxID_ANY, "grandchild");
    auto* ofPanel = new wxDialog(panel, wxID_ANY, "of panel"); // owned by the panel's top-level window
    auto* frame = new wxFrame(main, wxID_ANY, "frame");
    auto* ofFrame = new wxDialog(frame, wxID_ANY, "of frame"); // a frame breaks the chain
    auto* unrelated = new wxDialog(nullptr, wxID_ANY, "unrelated");
    auto* ofUnrelated = new wxDialog(unrelated, wxID_ANY, "of unrelated");
    const std::vector<std::pair<wxWindow*, std::string>> all = {
        {main, "main"},       {child, "child"}, {grandchild, "grandchild"}, {ofPanel, "of panel"},
        {frame, "frame"},     {ofFrame, "of frame"}, {unrelated, "unrelated"}, {ofUnrelated, "of unrelated"}};
    for (const auto& [window, name] : all) {
        recorder.Watch(window, name);
        window->Show();
    }
    ASSERT_TRUE(WaitUntil([&] { return ofUnrelated->IsShownOnScreen(); }));

    CloseChildModalDialogs(main);
    // The window passed in is closed too when it is a dialog. The dialog owned by the frame is
    // spared, although the frame itself belongs to main.
    EXPECT_EQ(recorder.closed, std::set<std::string>({"main", "child", "grandchild", "of panel"}));
    // The default handling hides a modeless dialog.
    EXPECT_FALSE(grandchild->IsShown());
    EXPECT_TRUE(ofFrame->IsShown());

    // From the middle of a chain: only the dialogs below it.
    recorder.closed.clear();
    CloseChildModalDialogs(unrelated);
    EXPECT_EQ(recorder.closed, std::set<std::string>({"unrelated", "of unrelated"}));
    recorder.closed.clear();
    CloseChildModalDialogs(nullptr);
    CloseChildModalDialogs(panel); // a child window is no dialog's owner
    EXPECT_TRUE(recorder.closed.empty());

    // Owned windows go before their owners, because an owner takes its children with it and later
    // entries in the list could then point to deleted windows.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        it->first->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST(CloseChildModalDialogs, EndsNestedModalDialogsInnermostFirst)
{
    CloseRecorder recorder;
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    main->Show();
    auto* outer = new wxDialog(main, wxID_ANY, "outer");
    auto* inner = new wxDialog(outer, wxID_ANY, "inner");
    auto* frame = new wxFrame(main, wxID_ANY, "frame");
    auto* ofFrame = new wxDialog(frame, wxID_ANY, "of frame");
    recorder.Watch(outer, "outer");
    recorder.Watch(inner, "inner");
    recorder.Watch(ofFrame, "of frame");
    recorder.Watch(main, "main");

    std::vector<std::string> order;
    ModalResult innerResult(0);
    bool closeReturned = false;
    // CallAfter only queues the work, and RunModal further down starts the loop that runs it. The
    // inner call is queued the same way and runs in the inner dialog's loop, so the close request
    // comes while both modal loops are active.
    outer->CallAfter([&] {
        inner->CallAfter([&] {
            CloseChildModalDialogs(main);
            closeReturned = true;
        });
        // This blocks inside the outer dialog's loop. The outer RunModal cannot return before this
        // lambda does, which fixes the order of the two entries.
        innerResult = RunModal(*inner);
        order.push_back("inner ended");
    });
    // A safety net so a fault cannot hang the test run.
    bool timedOut = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        timedOut = true;
        // The timer repeats, so the first tick ends the inner dialog and the next one the outer.
        // Ending the inner one first lets its loop return before the outer is dealt with.
        if (inner->IsModal())
            inner->EndModal(wxID_ABORT);
        else if (outer->IsModal())
            outer->EndModal(wxID_ABORT);
    });
    guard.Start(30000);
    const ModalResult outerResult = RunModal(*outer);
    // The timer is stopped before the dialogs are destroyed, since its handler uses both of them.
    guard.Stop();
    order.push_back("outer ended");

    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(closeReturned);
    // A close request ends a modal dialog as if it had been cancelled, so both results are
    // IDCANCEL and differ from the starting value 0.
    EXPECT_EQ(innerResult, IDCANCEL);
    EXPECT_EQ(outerResult, IDCANCEL);
    EXPECT_EQ(order, std::vector<std::string>({"inner ended", "outer ended"}));
    // A frame is never closed, nor a dialog that a frame owns.
    EXPECT_EQ(recorder.closed, std::set<std::string>({"outer", "inner"}));

    ofFrame->Destroy();
    frame->Destroy();
    inner->Destroy();
    outer->Destroy();
    main->Destroy();
    wxTheApp->ProcessPendingEvents();
}
