// The server link page as a real window: filled from the test terminal,
// typed into and pasted into, written with the host's set button.
#include "plugin/config/libconfig_termsetup/pages/edit_check.h"
#include "plugin/config/libconfig_termsetup/pages/page_server.h"
#include "plugin/config/libconfig_termsetup/tests/window/page_window_fixture.h"

#include <wx/clipbrd.h>

using termsetup_test::Item;
using termsetup_test::Text;
using termsetup_test::U32;

namespace {

// These tests open page 3003, the terminal's server link settings, and follow text from the edits
// to the written parameter list. They cover masked passwords, a required and an optional address,
// the port range, and pasted text that is not ASCII or too long. SetUp opens the page for each
// test, so a test body starts with the fields already filled.
class PageServerWindowTest : public termsetup_window::PageWindowTest {
protected:
    void SetUp() override
    {
        // The password must be stored before the page opens, since OpenPage triggers the read that
        // fills the edits.
        terminal.SetParam(0x0016, Text("backup-secret"));
        OpenPage(3003);
        server = dynamic_cast<CDlgServerSetup*>(page);
        // A page that failed to open leaves a null pointer here, and a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_NE(server, nullptr);
    }
    // Points at the page owned by the host, so it is valid only until TearDown destroys the pages.
    CDlgServerSetup* server = nullptr;
};

} // namespace

TEST_F(PageServerWindowTest, ShowsTheTerminalsValuesWithMaskedPasswords)
{
    EXPECT_EQ(Edit(1163)->GetValue(), "CMNET");
    EXPECT_EQ(Edit(1168)->GetValue(), "192.168.10.20");
    EXPECT_EQ(Edit(1176)->GetValue(), "backup.example.net");
    EXPECT_EQ(Edit(1015)->GetValue(), "6608");
    EXPECT_EQ(Edit(1174)->GetValue(), "backup-secret");
    EXPECT_TRUE(Edit(1166)->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(Edit(1174)->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(Edit(1161)->HasFlag(wxTE_PASSWORD));
    SaveShot("server");
}

TEST_F(PageServerWindowTest, EmptyMainAddressIsRefusedAndTheBackupMayBeCleared)
{
    Type(1168, "");
    // Clearing the log lets the later check on SetLists speak for this press alone.
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.back(),
              L"Main server address:must not be empty: without it the terminal loses its link to the platform");
    EXPECT_TRUE(terminal.SetLists().empty());

    Type(1168, "10.1.2.3");
    Type(1176, "");
    // The leading zeros vanish because the port is written as a number, U32(80).
    Type(1015, "00080");
    Type(1016, "");
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !terminal.SetLists().empty(); }, 5000));
    // The two emptied fields differ: the cleared backup address is written as an empty text under
    // 0x0017, while the emptied port 1016 is left out of the list.
    const std::vector<Item> expected = {
        {0x0010, Text("CMNET")}, {0x0011, Text("gprs")}, {0x0012, Text("gprs")}, {0x0013, Text("10.1.2.3")},
        {0x0014, Text("CMNET")}, {0x0016, Text("backup-secret")}, {0x0017, Text("")}, {0x0018, U32(80)},
    };
    EXPECT_EQ(termsetup_test::DecodeList(terminal.LastSetList()), expected);
    EXPECT_EQ(terminal.Param(0x0017), Text(""));
}

TEST_F(PageServerWindowTest, PortOutOfRangeAndNonAsciiPaste)
{
    // 65536 is one above the largest port. Leaving the edit only warns with a balloon, and the set
    // is what refuses the value.
    Type(1015, "65536");
    FocusByClick(Edit(1016));
    EXPECT_EQ(server->LastBalloon().controlId, 1015);
    EXPECT_EQ(server->LastBalloon().text, L"Valid range: 0~65535");
    // An open balloon would swallow the next click, which the paste below needs to focus the APN
    // edit.
    DismissBalloon();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.back(), L"Server TCP port:invalid value");

    // A paste that brings a character beyond ASCII empties the edit and is told.
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("cm\xE4\xB8\xADnet")));
    wxTheClipboard->Close();
    CEditCheck* apn = server->TextEdit(termsetup::kSrvMainApn);
    FocusByClick(apn);
    ASSERT_EQ(wxWindow::FindFocus(), apn);
    // The port warning has already raised the count, so only a rise above this value proves that
    // the paste caused a balloon.
    const int before = server->LastBalloon().count;
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(window_test::WaitUntil([&] { return server->LastBalloon().count > before; }, 5000));
    EXPECT_EQ(apn->GetValue(), "");
    EXPECT_EQ(server->LastBalloon().controlId, 1163);
    EXPECT_EQ(server->LastBalloon().text, L"Only ASCII letters, digits and signs can be entered here");
}

TEST_F(PageServerWindowTest, OverLongPasteNeverReachesTheList)
{
    CEditCheck* apn = server->TextEdit(termsetup::kSrvMainApn);
    // An ASSERT inside this lambda ends only the lambda, not the test. Selecting the old text
    // first makes each paste replace it, so the length limit applies to the pasted text alone.
    auto paste = [&](const wxString& text) {
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
        apn->SelectAll();
        wxUIActionSimulator().Char('v', wxMOD_CONTROL);
        // A refused paste gives no single state to wait for, so events are pumped for a fixed
        // time.
        window_test::Pump(300);
    };
    Type(1163, "");
    ASSERT_EQ(wxWindow::FindFocus(), apn);
    // The APN takes at most 30 characters: 30 go in, 31 do not.
    paste(wxString(30, 'a'));
    EXPECT_EQ(apn->GetValue(), wxString(30, 'a'));
    paste(wxString(31, 'b'));
    // Both a rejected and a shortened paste pass; what counts is that 30 is never exceeded.
    EXPECT_LE(apn->GetValue().length(), 30u);
    terminal.ClearLog();
    PressSet();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !terminal.SetLists().empty(); }, 5000));
    for (const Item& item : termsetup_test::DecodeList(terminal.LastSetList())) {
        if (item.first == 0x0010) {
            EXPECT_LE(item.second.size(), 30u);
        }
    }
}
