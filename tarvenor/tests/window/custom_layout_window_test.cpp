// The customisation tool's client-function and privilege pages as real
// windows, driven by clicks: boxes 1587 to 1600 against bytes 0 to 13 of the
// switches, an administrator's privileges and shields, and every box cleared.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/user_privileges.h"
#include "tarvenor/shell/settings/custom/dlg_custom_layout.h"
#include "tarvenor/shell/settings/custom/dlg_custom_privileage.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace custom_layout_window_test {
namespace {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Creates the screenshot folder on each call, so a capture can write there even on a fresh
// checkout. The tests call it twice per picture, once to write and once to check, and the second
// creation changes nothing.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// A page of the tool alone in a frame.
class PageFixture : public login_test_env::LoginEnvFixture {
protected:
    // Builds the page as the frame's sole sizer item, passing the extra arguments on after the
    // parent. It returns once the page is on screen, because real clicks need a mapped window with
    // a settled position. Call it once per test: m_frame holds the latest frame and TearDown
    // destroys that one.
    template <class Page, class... Args>
    Page* Open(wxSize size, Args... args)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "custom page", wxPoint(40, 40), size);
        auto* page = new Page(m_frame, args...);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Raise();
        // EXPECT rather than ASSERT, since a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(WaitUntil([page] { return page->IsShownOnScreen(); }, 5000));
        Pump(100);
        return page;
    }
    void TearDown() override
    {
        // Null when a test ended before it opened a page.
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window is carried out later from the event loop, so events are
        // pumped here to let the page go before the base fixture takes its environment down.
        Pump(20);
        LoginEnvFixture::TearDown();
    }

    wxFrame* m_frame = nullptr;
};

// ------------------------------------------------------- client functions

class CustomLayoutTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        _tagClientFunction* current = nullptr;
        Layout()->GetClientFunction(&current);
        // Kept as a copy of the whole struct, because the tests replace the switches in a manager
        // that the rest of the process shares.
        m_saved = *current;
    }
    // The page goes first and the saved switches come back last, so nothing the closing page does
    // can overwrite them.
    void TearDown() override
    {
        PageFixture::TearDown();
        Layout()->SetClientFunction(&m_saved);
    }
    static CLayoutMgr* Layout() { return CStaticObject<CLayoutMgr>::GetInstance(); }
    static _tagClientFunction Current()
    {
        _tagClientFunction* current = nullptr;
        Layout()->GetClientFunction(&current);
        return *current;
    }
    // Sets the switches directly in the manager, bypassing the page. The struct starts zeroed, so
    // each call replaces the whole set: Put({4, 5, 6}) also turns off whatever was on before.
    static void Put(std::initializer_list<int> onBytes)
    {
        _tagClientFunction switches{};
        for (int k : onBytes)
            switches.bySwitch[k] = 1;
        Layout()->SetClientFunction(&switches);
    }
    // Lists the checked boxes in ascending order, so the result can be compared with a sorted
    // literal.
    static std::vector<int> Checked(CDlgCustomLayout* page)
    {
        std::vector<int> on;
        for (int k = 0; k < custom_layout::kBoxCount; ++k)
            if (page->GetBox(k)->GetValue())
                on.push_back(k);
        return on;
    }
    static std::vector<int> OnBytes()
    {
        std::vector<int> on;
        const _tagClientFunction current = Current();
        // Runs over 28 bytes, twice the number of boxes, so that a byte without a box, such as 20,
        // is seen as well.
        for (int k = 0; k < 28; ++k)
            if (current.bySwitch[k])
                on.push_back(k);
        return on;
    }

    _tagClientFunction m_saved{};
};

TEST_F(CustomLayoutTest, BoxesShowBytesAndOkAppliesThemWithTheRestCleared)
{
    // Byte 20 is on but has no box. It is there to show what OK does with switches the page can't
    // display.
    Put({0, 2, 7, 13, 20});
    auto* page = Open<CDlgCustomLayout>(wxSize(420, 360));
    for (int k = 0; k < custom_layout::kBoxCount; ++k)
        EXPECT_EQ(page->GetBox(k)->GetId(), 1587 + k);
    EXPECT_EQ(page->GetBox(3)->GetLabel(), wxString(L"自动下载服务器"));
    EXPECT_EQ(Checked(page), (std::vector<int>{0, 2, 7, 13}));

    ClickAt(page->GetBox(1));
    ClickAt(page->GetBox(0));
    // Waits until both clicks have arrived; otherwise the check that the bytes are still unchanged
    // could pass merely because the clicks were not yet handled.
    ASSERT_TRUE(WaitUntil([&] { return page->GetBox(1)->GetValue() && !page->GetBox(0)->GetValue(); }, 5000));
    // Nothing changes before OK.
    EXPECT_EQ(OnBytes(), (std::vector<int>{0, 2, 7, 13, 20}));
    ClickAt(page->GetOkButton());
    // From {0, 2, 7, 13, 20}, box 1 went on and box 0 off, and byte 20 is dropped because OK
    // stores what the boxes say and zero elsewhere. That leaves {1, 2, 7, 13}.
    ASSERT_TRUE(WaitUntil([&] { return OnBytes() == std::vector<int>{1, 2, 7, 13}; }, 5000));

    // 1624 reads the switches as they are now.
    Put({4, 5, 6});
    ClickAt(page->GetReloadButton());
    ASSERT_TRUE(WaitUntil([&] { return Checked(page) == std::vector<int>{4, 5, 6}; }, 5000));

    ASSERT_TRUE(CaptureWindowPng(m_frame, Shot("custom_layout.png")));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("custom_layout.png"), {200, 150, 3}));
}

TEST_F(CustomLayoutTest, EveryBoxClearedLeavesNoSwitchedModules)
{
    Put({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    auto* page = Open<CDlgCustomLayout>(wxSize(420, 360));
    ASSERT_EQ(Checked(page).size(), 14u);
    // Fixes the starting state, so that the zero expected after OK is a real change.
    ASSERT_EQ(Layout()->IsShowReport(), 1);
    // One click toggles one box, so a single pass takes the page from fully checked to fully
    // clear.
    for (int k = 0; k < custom_layout::kBoxCount; ++k)
        ClickAt(page->GetBox(k));
    ASSERT_TRUE(WaitUntil([&] { return Checked(page).empty(); }, 5000));
    ClickAt(page->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return OnBytes().empty(); }, 5000));
    EXPECT_EQ(Layout()->IsShowReport(), 0);
    EXPECT_EQ(Layout()->IsShowColor(), 0);
    EXPECT_EQ(Layout()->IsShowTrack(), 0);
}

// ------------------------------------------------------------- privileges

class CustomPrivilegeTest : public PageFixture {
protected:
    // Gives each test its own privilege manager, so nothing has to be restored afterwards.
    // InitLocalShield comes before the page opens, so the tests compare shields with what it put
    // there instead of assuming an empty list.
    void SetUp() override
    {
        PageFixture::SetUp();
        m_manager = std::make_unique<CUserPrivilegeManger>();
        m_manager->InitLocalShield();
    }
    // Installs a user record in the test's manager. Type 0 is the administrator in these tests and
    // type 1 a user limited to the listed ids. Copying at most size - 1 bytes into a zeroed record
    // keeps the string terminated, so an overlong list would be cut short.
    void LogIn(int userType, const char* ids)
    {
        _tagUserPrivilege record{};
        record.nUserType = userType;
        std::strncpy(record.szPrivilege, ids, sizeof(record.szPrivilege) - 1);
        m_manager->SetUserPrivilege(record);
    }
    // Finds a row by the privilege id stored as its user data, so the tests don't depend on row
    // order. Returns -1 when no row has the id.
    static int RowOf(CMultiListCtrl* list, int id)
    {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemUserData(row) == id)
                return row;
        return -1;
    }
    // A real click on a check cell of the row of id.
    static void ClickCell(CMultiListCtrl* list, int id, int column)
    {
        const int row = RowOf(list, id);
        ASSERT_GE(row, 0) << id;
        // Scrolls first and measures afterwards: the cell rectangle depends on the scroll
        // position, and a row outside the view can't be hit by a real click.
        list->EnsureVisible(row, false);
        Pump(30);
        wxRect rect;
        ASSERT_TRUE(list->GetCellRect(row, column, LVIR_BOUNDS, rect));
        ClickAt(list, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Reads the lists from the manager on every call, so it shows what has been applied and not
    // what is merely ticked on the page.
    std::vector<int> Privileges()
    {
        return custom_privilege::ReadLists(*m_manager).privileges;
    }
    std::vector<int> Shields()
    {
        return custom_privilege::ReadLists(*m_manager).shields;
    }

    std::unique_ptr<CUserPrivilegeManger> m_manager;
};

TEST_F(CustomPrivilegeTest, AnAdministratorKeepsEveryPrivilegeButLosesAShieldedOne)
{
    using namespace custom_privilege;
    LogIn(0, "");
    // Taken before the page opens, as the baseline for the shield text and for the list expected
    // after OK.
    const std::vector<int> localShields = Shields();
    auto* page = Open<CDlgCustomPrivileage>(wxSize(480, 520), m_manager.get());
    CMultiListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 31);
    EXPECT_EQ(list->GetItemText(0, kColumnName), wxString(L"(611)我的地图管理"));
    EXPECT_EQ(list->GetCheckbox(RowOf(list, 621), kColumnHeld), 0);
    // Row 500 answers -1 in this column, which is neither the 0 of an empty box nor the 1 of a
    // ticked one.
    EXPECT_EQ(list->GetCheckbox(RowOf(list, 500), kColumnHeld), -1);
    EXPECT_EQ(page->GetPrivilegeText()->GetValue(), wxString());
    EXPECT_EQ(page->GetShieldText()->GetValue().ToStdWstring(), JoinIds(localShields));
    // If 626 were shielded already, the click below would clear it instead of setting it, and the
    // expected list further down would hold it twice.
    ASSERT_EQ(std::count(localShields.begin(), localShields.end(), 626), 0);

    ClickCell(list, 621, kColumnHeld);
    ClickCell(list, 626, kColumnShield);
    ASSERT_TRUE(WaitUntil([&] {
        return list->GetCheckbox(RowOf(list, 621), kColumnHeld) == 1 &&
               list->GetCheckbox(RowOf(list, 626), kColumnShield) == 1;
    }, 5000));
    ClickAt(page->GetOkButton());
    // Polls the manager, since OK is handled some time after the click returns.
    ASSERT_TRUE(WaitUntil([&] { return Privileges() == std::vector<int>{621}; }, 5000));
    EXPECT_EQ(page->GetPrivilegeText()->GetValue(), wxString("621"));
    // Not narrowed: an administrator still holds what is not shielded.
    EXPECT_EQ(m_manager->IsPrivilege(613), 1);
    // Neither 613 nor 641 is in the applied list, which holds just 621, yet both are granted
    // because the user type is 0.
    EXPECT_EQ(m_manager->IsPrivilege(641), 1);
    // A shield takes a privilege from an administrator too.
    EXPECT_EQ(m_manager->IsPrivilege(626), 0);

    // 1624 shows the lists as applied, with the local shields rebuilt too.
    ClickAt(page->GetReloadButton());
    ASSERT_TRUE(WaitUntil([&] { return list->GetCheckbox(RowOf(list, 626), kColumnShield) == 1; }, 5000));
    EXPECT_EQ(list->GetCheckbox(RowOf(list, 621), kColumnHeld), 1);
    std::vector<int> expectedShields = localShields;
    expectedShields.push_back(626);
    // ReadLists is expected to give ascending ids, so the added 626 has to be sorted into place
    // before the vectors are compared.
    std::sort(expectedShields.begin(), expectedShields.end());
    EXPECT_EQ(Shields(), expectedShields);
    EXPECT_EQ(page->GetShieldText()->GetValue().ToStdWstring(), JoinIds(expectedShields));

    ASSERT_TRUE(CaptureWindowPng(m_frame, Shot("custom_privileage.png")));
    EXPECT_TRUE(gallery_checks::IsRealPicture(Shot("custom_privileage.png"), {200, 200, 3}));
}

TEST_F(CustomPrivilegeTest, EveryHeldBoxClearedLeavesNoPrivilegesAndShieldsApplySeparately)
{
    using namespace custom_privilege;
    // The trailing comma is deliberate input: the page must show the same ids without it.
    LogIn(1, "613,621,662,");
    auto* page = Open<CDlgCustomPrivileage>(wxSize(480, 520), m_manager.get());
    CMultiListCtrl* list = page->GetList();
    EXPECT_EQ(page->GetPrivilegeText()->GetValue(), wxString("613,621,662"));
    for (int id : {613, 621, 662})
        ClickCell(list, id, kColumnHeld);
    ClickCell(list, 503, kColumnShield);
    // Counts the held column alone. The shield click on 503 is confirmed later, through the shield
    // text after OK.
    ASSERT_TRUE(WaitUntil([&] { return list->CountCheckedItems(kColumnHeld) == 0; }, 5000));
    ClickAt(page->GetOkButton());
    ASSERT_TRUE(WaitUntil([&] { return page->GetPrivilegeText()->GetValue().empty() &&
                                       page->GetShieldText()->GetValue().Contains("503"); }, 5000));
    EXPECT_TRUE(Privileges().empty());
    // With user type 1 the list decides, so an id removed from it is refused, unlike 613 for the
    // administrator above.
    EXPECT_EQ(m_manager->IsPrivilege(621), 0);
    const std::vector<int> shields = Shields();
    // Counts 503 instead of comparing the whole list, because the local shields are in it too.
    EXPECT_EQ(std::count(shields.begin(), shields.end(), 503), 1);
}

} // namespace
} // namespace custom_layout_window_test
