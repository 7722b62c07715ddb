// The customisation tool's edition page as a real window in a test frame,
// driven by clicks and keys through the display server: editions and
// sub-editions written to the user's Versions.ini, the general edition
// removing it, the map-object kinds, the server notices and the test buttons.
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_text_button.h"
#include "controls/combos/combo_box.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/notice/dlg_expired_tip.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/wiring/wire_settings.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace custom_version_window_test {
namespace {

using window_test::ClickAt;
using window_test::PressKeys;
using window_test::Pump;
using window_test::WaitUntil;

// Climbs four levels from this source file: to window, tests, tarvenor and then the root that
// holds dist. Moving the file to another depth means changing the number of steps.
std::string SourceRoot()
{
    // tarvenor/tests/window/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

// Reads in binary so that the \r\n line ends survive and two reads can be compared byte for byte.
// A file that can't be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shared manager the program runs with. The tests also construct separate CVersionsMgr
// objects, which read the file afresh and so show what a restart would find.
CVersionsMgr& Running() { return *CStaticObject<CVersionsMgr>::GetInstance(); }

// Each test starts from the general edition: no user file, masks 0, server generation 0 and no
// hidden kinds. These settings live in process-wide objects, so SetUp saves their values and
// TearDown puts them back.
class CustomVersionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(SourceRoot() + "/dist/Language/english").wstring());
        m_userFile = platform::WideToUtf8(Running().GetFilePath());
        m_savedVersions = Running().GetVersionValue();
        m_savedSubVersions = Running().GetSubVersionValue();
        m_savedServer = CStaticObject<CSvrVer>::GetInstance()->GetSvrVer();
        m_savedHidden = CMapMarkerListData::GetInstance()->GetHiddenKinds();
        // A file left from an earlier run would make the checks that a file appears pass too
        // early.
        std::filesystem::remove(m_userFile);
        Running().SetVersionValue(0);
        Running().SetSubVersionValue(0);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        CMapMarkerListData::GetInstance()->SetHiddenKinds(0);
    }

    // The page goes first, so it can't act on values that are being restored. The notice observer
    // is dropped next because it captures the fixture, and the program object goes last.
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        CDlgExpiredTip::SetShownObserver({});
        std::filesystem::remove(m_userFile);
        Running().SetVersionValue(m_savedVersions);
        Running().SetSubVersionValue(m_savedSubVersions);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(m_savedServer);
        CMapMarkerListData::GetInstance()->SetHiddenKinds(m_savedHidden);
        if (m_app) {
            // Destroying an application object clears wxApp's current instance, so the toolkit's
            // own is remembered across the reset and put back for the tests that follow.
            wxAppConsole* toolkitApp = wxApp::GetInstance();
            m_app.reset();
            wxApp::SetInstance(toolkitApp);
        }
    }

    // The program object, which shows the notices; not the toolkit's
    // application here.
    void MakeProgramObject()
    {
        // Constructing a wxApp makes it the current instance. The one already running the event
        // loop is restored at once, so the program object exists without taking over.
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app = std::make_unique<CTarvenorApp>();
        wxApp::SetInstance(toolkitApp);
    }

    // Its fatal assertion ends just this helper, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before using a page that never appeared.
    void OpenPage()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "edition page", wxPoint(30, 30), wxSize(620, 600));
        m_page = new CDlgCustomVersion(m_frame);
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 5000));
        m_frame->Raise();
        Pump(100);
    }

    // Opens the combo's list with a click, moves to the entry with keys and
    // clicks it, as the operator would.
    void Choose(CComboBox* combo, int index)
    {
        ClickAt(combo);
        ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }, 5000));
        // The popup's list has to be reached as a wxVListBox to ask for row positions.
        auto* list = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
        ASSERT_NE(list, nullptr);
        // Home makes the start independent of the current selection, then one Down per step
        // follows: index 3 gives Home, Down, Down, Down.
        std::vector<int> keys = {WXK_HOME};
        keys.insert(keys.end(), static_cast<size_t>(index), WXK_DOWN);
        wxUIActionSimulator sim;
        for (int key : keys) {
            sim.Char(key);
            // Handles each key before the next is sent, so the list has moved by the time the
            // row's place is asked for.
            Pump(20);
        }
        // A row scrolled out of view has no rectangle that could be clicked.
        ASSERT_TRUE(WaitUntil([&] { return list->IsRowVisible(static_cast<size_t>(index)); }, 5000));
        const wxRect item = list->GetItemRect(static_cast<size_t>(index));
        ClickAt(list, wxPoint(item.x + item.width / 2, item.y + item.height / 2));
        ASSERT_TRUE(WaitUntil([&] { return !combo->IsPopupShown(); }, 5000));
        // The popup closing doesn't prove the right row was hit, so the selection is checked as
        // well.
        ASSERT_TRUE(WaitUntil([&] { return combo->GetSelection() == index; }, 5000)) << "chose " << index;
        Pump(30);
    }

    // Clicks a page button by its id. It returns before the effect is certain, so callers wait for
    // the result they expect.
    void Click(int id)
    {
        wxButton* button = m_page->GetButton(id);
        ASSERT_NE(button, nullptr) << id;
        ClickAt(button);
    }

    wxString Mask(wxTextCtrl* edit) const { return edit->GetValue(); }

    // The values taken from one notice as it was shown; owner is filled from the notice's device
    // id.
    struct SeenNotice {
        int mode, reason, owner;
    };
    std::vector<SeenNotice> m_seen;
    std::unique_ptr<CTarvenorApp> m_app;
    wxFrame* m_frame = nullptr;
    CDlgCustomVersion* m_page = nullptr;
    std::string m_userFile;
    int m_savedVersions = 0;
    int m_savedSubVersions = 0;
    int m_savedServer = 0;
    int m_savedHidden = 0;
};

TEST_F(CustomVersionPageTest, EditionAndSubEditionWrittenByOkAreWhatTheManagerReads)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(m_page->GetEditionCombo()->GetSelection(), 0) << "nothing set: the general edition";
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "0");
    EXPECT_FALSE(m_page->GetSubEditionCombo()->IsEnabled());

    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetEditionCombo(), 3)); // bit 3
    // The mask is 1 shifted by the entry's bit: bit 3 gives 8.
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "8");
    EXPECT_TRUE(m_page->GetSubEditionCombo()->IsEnabled());
    EXPECT_EQ(m_page->GetSubEditionCombo()->GetCount(), 3u);
    EXPECT_EQ(m_page->GetSubEditionCombo()->GetSelection(), 0);
    EXPECT_EQ(Mask(m_page->GetSubEditionMaskEdit()), "0") << "the default sub-edition";

    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetSubEditionCombo(), 2)); // data 1
    // The mask comes from the entry's data and not its position: entry 2 carries data 1, and 1 <<
    // 1 is 2. Entry 0, the default, gives 0.
    EXPECT_EQ(Mask(m_page->GetSubEditionMaskEdit()), "2");
    EXPECT_FALSE(std::filesystem::exists(m_userFile)) << "choosing writes nothing";

    Click(CDlgCustomVersion::kIdOk);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(m_userFile); }, 5000));
    EXPECT_EQ(Running().GetVersionValue(), 8);
    EXPECT_EQ(Running().GetSubVersionValue(), 2);
    // A new manager reads the file as the program would at its next start, which tests the written
    // text and not just the values in memory.
    const CVersionsMgr atNextStart;
    EXPECT_EQ(atNextStart.GetFilePath(), Running().GetFilePath()) << "the user's copy";
    EXPECT_EQ(atNextStart.GetVersionValue(), 8);
    EXPECT_EQ(atNextStart.GetSubVersionValue(), 2);
    // Edition bit 3 is set in mask 8 and sub-edition bit 1 in mask 2.
    EXPECT_TRUE(atNextStart.IsVersions(3, 1));

    // An edition without sub-editions: "use" applies sub-edition mask 0 in
    // memory and leaves the file as OK wrote it.
    const std::string written = ReadFile(m_userFile);
    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetEditionCombo(), 4)); // bit 4
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "16");
    EXPECT_FALSE(m_page->GetSubEditionCombo()->IsEnabled());
    EXPECT_FALSE(m_page->GetSubEditionMaskEdit()->IsEnabled());
    EXPECT_EQ(Mask(m_page->GetSubEditionMaskEdit()), "");
    EXPECT_EQ(m_page->GetSubEditionCombo()->GetValue(), "") << "no sub-edition of the former edition left";
    Click(CDlgCustomVersion::kIdEditionUse);
    ASSERT_TRUE(WaitUntil([&] { return Running().GetVersionValue() == 16; }, 5000));
    // The sub-edition mask 2 applied by OK must not survive under an edition that has none.
    EXPECT_EQ(Running().GetSubVersionValue(), 0);
    EXPECT_EQ(ReadFile(m_userFile), written);

    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(m_frame, gallery_checks::ScreenshotFolder() + "custom_version_page.png"));
}

// A user copy that cannot be rewritten (one beyond what the settings layer
// reads): OK tells the operator instead of passing silently.
TEST_F(CustomVersionPageTest, OkThatCannotWriteTheCopySaysSo)
{
    std::filesystem::create_directories(std::filesystem::path(m_userFile).parent_path());
    { std::ofstream(m_userFile, std::ios::binary) << "[VERSIONS]\r\nClient=0\r\n"; }
    // Lengthens the small valid file to 65 MiB; the text at its start stays as it was.
    std::filesystem::resize_file(m_userFile, std::uintmax_t{65} << 20);
    // Created ahead of the click, so the failure text is collected in texts for the checks below.
    login_test_env::RecordedMessages messages;
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetEditionCombo(), 3));
    Click(CDlgCustomVersion::kIdOk);
    EXPECT_TRUE(WaitUntil([&] { return !messages.texts.empty(); }, 5000)) << "OK was silent";
    // Comparing the whole vector also proves that the operator is told once, not several times.
    EXPECT_EQ(messages.texts, std::vector<std::wstring>{L"保存失败：Versions.ini"});
}

TEST_F(CustomVersionPageTest, GeneralEditionRemovesTheWrittenSelection)
{
    {
        std::filesystem::create_directories(std::filesystem::path(m_userFile).parent_path());
        std::ofstream(m_userFile, std::ios::binary) << "[VERSIONS]\r\nClient=1064\r\n[VERSIONS_SUB]\r\nClient=1\r\n";
    }
    // 1064 is 8 + 32 + 1024. The running manager already existed when the file was written, so the
    // same values are set in memory by hand.
    Running().SetVersionValue(1064); // bits 3, 5 and 10, as read at start
    Running().SetSubVersionValue(1);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    // Entry numbers and bits part company further down the list: entry 3 is bit 3, but entry 9 is
    // bit 10.
    EXPECT_EQ(m_page->GetEditionCombo()->GetSelection(), 9) << "the last matching entry (bit 10)";
    // The edit shows the mask of the selected entry, 1 << 10, and not the combined 1064.
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "1024");

    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetEditionCombo(), 0));
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "0");
    Click(CDlgCustomVersion::kIdOk);
    // Without a shipped Versions.ini the copy goes; with one it keeps zeros
    // (which of the two is the save test's matter).
    ASSERT_TRUE(WaitUntil([&] { return !std::filesystem::exists(m_userFile) || CVersionsMgr().GetVersionValue() == 0; }, 5000));
    EXPECT_EQ(Running().GetVersionValue(), 0);
    EXPECT_EQ(Running().GetSubVersionValue(), 0);
    const CVersionsMgr atNextStart;
    EXPECT_EQ(atNextStart.GetVersionValue(), 0);
    EXPECT_EQ(atNextStart.GetSubVersionValue(), 0);

    // "重新获取" fills again from the running editions.
    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetEditionCombo(), 5));
    Click(CDlgCustomVersion::kIdRefill);
    ASSERT_TRUE(WaitUntil([&] { return m_page->GetEditionCombo()->GetSelection() == 0; }, 5000));
    EXPECT_EQ(Mask(m_page->GetEditionMaskEdit()), "0");
}

TEST_F(CustomVersionPageTest, UncheckedKindsAreHiddenAndCircleIsBit1024)
{
    // The root's links, as a main window makes them: the map-object list.
    wiring::CSettingsLinks links;
    CMapMarkerListData::GetInstance()->SetHiddenKinds(8); // polygons hidden before
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    // Hidden mask 8 belongs to box 2, so that box alone starts unchecked. A ticked box means the
    // kind is shown, the reverse of a set bit.
    const bool shownAtOpening[] = {true, true, false, true, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_page->GetKindCheck(i)->GetValue(), shownAtOpening[i]) << "box " << i;

    // Clicks 8 pixels from the left edge at mid-height, where the check mark sits, instead of the
    // centre of a control that may be much wider than its label.
    ClickAt(m_page->GetKindCheck(2), wxPoint(8, m_page->GetKindCheck(2)->GetSize().y / 2)); // polygon on
    ClickAt(m_page->GetKindCheck(4), wxPoint(8, m_page->GetKindCheck(4)->GetSize().y / 2)); // circle off
    ASSERT_TRUE(WaitUntil([&] { return !m_page->GetKindCheck(4)->GetValue(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return m_page->GetKindCheck(2)->GetValue(); }, 5000));
    EXPECT_EQ(CMapMarkerListData::GetInstance()->GetHiddenKinds(), 8) << "boxes alone change nothing";
    Click(CDlgCustomVersion::kIdKindsUse);
    // Ticking box 2 removes 8 and clearing box 4 adds 1024, so the mask goes from 8 to 1024 when
    // the button applies it.
    ASSERT_TRUE(WaitUntil([&] { return CMapMarkerListData::GetInstance()->GetHiddenKinds() == 1024; }, 5000));

    ClickAt(m_page->GetKindCheck(0), wxPoint(8, m_page->GetKindCheck(0)->GetSize().y / 2)); // point off
    ASSERT_TRUE(WaitUntil([&] { return !m_page->GetKindCheck(0)->GetValue(); }, 5000));
    Click(CDlgCustomVersion::kIdKindsUse);
    // Box 0 stands for 2, and it joins the circle's bit instead of replacing it: 1024 | 2 is 1026.
    ASSERT_TRUE(WaitUntil([&] { return CMapMarkerListData::GetInstance()->GetHiddenKinds() == (1024 | 2); }, 5000));
}

TEST_F(CustomVersionPageTest, TestButtonsShowNoticesSwitchServersAndReport)
{
    // The program object (not the toolkit's application here) shows notices.
    MakeProgramObject();
    // Notes each notice as it appears, then sends it a Cancel button event, so it is dismissed
    // without an operator and the next case can go on clicking the page.
    CDlgExpiredTip::SetShownObserver([this](CDlgExpiredTip& notice) {
        m_seen.push_back({notice.GetMode(), notice.GetReasonCode(), notice.GetDeviceId()});
        wxCommandEvent cancel(wxEVT_BUTTON, IDCANCEL);
        cancel.SetEventObject(notice.GetCancelButton());
        notice.GetEventHandler()->ProcessEvent(cancel);
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(m_page->GetServerCombo()->GetSelection(), 0) << "ServerV6 while the generation is 0";

    struct NoticeCase {
        int entry, mode, reason;
    };
    // Each case pairs a combo entry with the mode and reason its notice must carry: entry 0 gives
    // -3 and 8, entry 6 gives -4 and 0, entry 4 gives -3 and 11. Zero is therefore a valid reason
    // to expect.
    for (const NoticeCase& c : {NoticeCase{0, -3, 8}, NoticeCase{6, -4, 0}, NoticeCase{4, -3, 11}}) {
        ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetNoticeCombo(), c.entry));
        // The list grows across the cases, so the wait compares with the count before this click;
        // a notice left from the previous case can't satisfy it.
        const size_t before = m_seen.size();
        Click(CDlgCustomVersion::kIdNoticeUse);
        ASSERT_TRUE(WaitUntil([&] { return m_seen.size() == before + 1; }, 5000)) << "entry " << c.entry;
        EXPECT_EQ(m_seen.back().mode, c.mode) << "entry " << c.entry;
        EXPECT_EQ(m_seen.back().reason, c.reason) << "entry " << c.entry;
        EXPECT_EQ(m_seen.back().owner, 13);
    }

    ASSERT_NO_FATAL_FAILURE(Choose(m_page->GetServerCombo(), 1));
    EXPECT_FALSE(CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()) << "choosing alone changes nothing";
    Click(CDlgCustomVersion::kIdServerUse);
    ASSERT_TRUE(WaitUntil([] { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); }, 5000));

    int capturePlans = 0;
    // Replaces the capture-plan action with a counter, so the test sees that the button calls its
    // handler exactly once.
    m_page->SetCapturePlanHandler([&] { ++capturePlans; });
    Click(CDlgCustomVersion::kIdCapturePlan);
    ASSERT_TRUE(WaitUntil([&] { return capturePlans == 1; }, 5000));

    Click(CDlgCustomVersion::kIdIndexTiming);
    Click(CDlgCustomVersion::kIdIndexTiming);
    // Each run adds one line with this character, so a count of 2 shows that the second click
    // appended to the report and didn't replace it.
    ASSERT_TRUE(WaitUntil([&] { return m_page->GetIndexReport()->GetValue().Freq(L'总') == 2; }, 5000));
    const std::wstring report = m_page->GetIndexReport()->GetValue().ToStdWstring();
    // rfind with start position 0 can match at the very beginning alone, which makes this a
    // starts-with test.
    EXPECT_EQ(report.rfind(L"获取数据:T2-T1=", 0), 0u) << "appended from the start";
    EXPECT_NE(report.find(L"倒序:T5-T4="), std::wstring::npos);
}

} // namespace
} // namespace custom_version_window_test
