// The shared UI context's registries and the message helpers' decisions.
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include "libdeskbase/settings/user_privileges.h"
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Exercises CAppUiContext through its modal key flags, device prompt map and enter-once guard,
// then the message helpers with a responder answering in place of a window. The context reads its
// settings through a plain function installed by the fixture, so a test changes a setting by
// assigning one of these atomics. Time comes from manual ticks that move only when a test advances
// them. The setting reader and the responder live outside the fixtures, so each fixture installs
// its own in SetUp and resets it to null in TearDown.
std::atomic<int> g_uiProcDevRequest{1};
std::atomic<int> g_uiDevRequestTipTime{10};

// Any id other than kSettingProcDevRequest gets the tip time, so a further setting read by the
// context would receive that number too.
int UiContextTestSetting(int id)
{
    return id == CAppUiContext::kSettingProcDevRequest ? g_uiProcDevRequest.load() : g_uiDevRequestTipTime.load();
}

class UiContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The atomics outlive a test, so values left by an earlier one are put back here.
        g_uiProcDevRequest = 1;
        g_uiDevRequestTipTime = 10;
        CAppUiContext::SetSettingReader(&UiContextTestSetting);
        context.SetKeyFlagStorage(&allowEnter, &allowEsc);
    }
    void TearDown() override { CAppUiContext::SetSettingReader(nullptr); }

    platform::ScopedManualTicks ticks{50000};
    // The flags are declared before the context, which holds their addresses: members are
    // destroyed in reverse order, so the flags outlive it.
    int allowEnter = 0;
    int allowEsc = 0;
    CAppUiContext context;
};

TEST_F(UiContextTest, NestedModalsKeepKeysUntilTheOuterEnds)
{
    // Only the addresses matter here, as the keys that pair each Begin with its End.
    int outer = 0, inner = 0, quiet = 0;
    context.BeginModalPopup(&outer, true, true);
    EXPECT_EQ(allowEnter, 1);
    EXPECT_EQ(allowEsc, 1);
    context.BeginModalPopup(&inner, true, true);
    context.EndModalPopup(&inner);
    EXPECT_EQ(allowEnter, 1) << "the inner box found the flags set and leaves them";
    EXPECT_EQ(allowEsc, 1);
    context.EndModalPopup(&outer);
    EXPECT_EQ(allowEnter, 0);
    EXPECT_EQ(allowEsc, 0);

    context.BeginModalPopup(&quiet, false, true);
    EXPECT_EQ(allowEnter, 0) << "a popup that does not want Enter leaves it";
    EXPECT_EQ(allowEsc, 1);
    context.BeginModalPopup(&quiet, false, false); // registering again ends the first registration
    EXPECT_EQ(allowEsc, 0);
    context.EndModalPopup(&quiet);
    context.EndModalPopup(&quiet); // not registered: nothing
    EXPECT_EQ(allowEnter + allowEsc, 0);
}

TEST_F(UiContextTest, DevicePromptsRefreshAndExpireFromTheFront)
{
    // Adding returns 1 for a new id and 0 when the id is already recorded. The start tick is
    // 50000, so the refresh after 2000 leaves 52000.
    EXPECT_EQ(context.AddDevPromptTip(20), 1);
    ticks.Advance(2000);
    EXPECT_EQ(context.AddDevPromptTip(20), 0);
    EXPECT_EQ(context.GetDevPromptTip(20), 52000u) << "the tick is refreshed";
    EXPECT_EQ(context.AddDevPromptTip(30), 1);

    // 11 s later 20 (front, refreshed at 52 s) has expired; 30 too.
    ticks.Advance(11000);
    // The tick is now 63000, and 11 s exceeds the tip time of 10. The map is ordered by id, so 5
    // goes in front of 20 and 30; purging stops at the first young entry.
    EXPECT_EQ(context.AddDevPromptTip(5), 1);
    int32_t id = 0;
    ASSERT_EQ(context.PeekDevPromptTip(id), 1);
    EXPECT_EQ(id, 5) << "a young entry with a lower id in front keeps the old ones";
    EXPECT_NE(context.GetDevPromptTip(20), 0u);
    context.RemoveDevPromptTip(5);
    // Peeking purges first: with 5 gone, 20 and 30 are both 11000 ticks old, so the map empties
    // and there is nothing to return.
    ASSERT_EQ(context.PeekDevPromptTip(id), 0) << "20 and 30 were old once 5 was gone";
    EXPECT_EQ(context.GetDevPromptTip(20), 0u);
}

TEST_F(UiContextTest, DevicePromptsOffRecordNothing)
{
    g_uiProcDevRequest = 0;
    EXPECT_EQ(context.AddDevPromptTip(1), 0);
    int32_t id = 0;
    EXPECT_EQ(context.PeekDevPromptTip(id), 0);

    g_uiProcDevRequest = 1;
    g_uiDevRequestTipTime = 0; // below 1: never purged
    context.AddDevPromptTip(1);
    ticks.Advance(1000000);
    EXPECT_EQ(context.PeekDevPromptTip(id), 1);
    g_uiProcDevRequest = 0;
    context.PurgeDevPromptTips();
    EXPECT_EQ(context.GetDevPromptTip(1), 0u) << "switching prompts off empties the map";
}

TEST_F(UiContextTest, EnterOnceGuardsUntilLeft)
{
    EXPECT_EQ(context.EnterOnce(32908), 1);
    EXPECT_EQ(context.EnterOnce(32908), 0);
    EXPECT_EQ(context.EnterOnce(7), 1);
    // The guard is kept per id: 7 could enter while 32908 was held, and leaving 32908 frees that
    // id alone.
    context.LeaveOnce(32908);
    EXPECT_EQ(context.EnterOnce(32908), 1);
    EXPECT_EQ(context.RegisterListCtrl(nullptr), 0);
}

// Message boxes answered without a window.
class MsgHelpersTest : public ::testing::Test {
protected:
    struct Shown {
        std::wstring text;
        int type;
    };
    void SetUp() override
    {
        // The lambda captures this, so a test can change the answer between calls, and TearDown
        // must remove the responder before the fixture is destroyed.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int type) {
            shown.push_back({text, type});
            return answer;
        });
    }
    void TearDown() override { SetMsgTipResponder(nullptr); }

    std::vector<Shown> shown;
    int answer = 1;
};

TEST_F(MsgHelpersTest, DeleteKeyAsksUnlessShiftOrNothingSelected)
{
    // With Shift held the deletion is confirmed without a box; an empty selection or another key
    // is refused without one. The empty list below covers all three calls.
    EXPECT_EQ(ConfirmDeleteSelected(WXK_DELETE, true, 3), 1);
    EXPECT_EQ(ConfirmDeleteSelected(WXK_DELETE, false, 0), 0);
    EXPECT_EQ(ConfirmDeleteSelected('A', false, 3), 0);
    EXPECT_TRUE(shown.empty());
    answer = 2; // cancelled
    EXPECT_EQ(ConfirmDeleteSelected(WXK_DELETE, false, 3), 0);
    answer = 1;
    EXPECT_EQ(ConfirmDeleteSelected(WXK_DELETE, false, 3), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].type, kMsgTipQuestion);
}

TEST_F(MsgHelpersTest, MissingPrivilegeWarnsOnce)
{
    CUserPrivilegeManger* privileges = CStaticObject<CUserPrivilegeManger>::GetInstance();
    _tagUserPrivilege record{};
    record.nUserType = 1;
    // Privileges are held as text, each id followed by a comma. 621 is found in second place,
    // while 999 is absent and brings up the notice.
    std::strcpy(record.szPrivilege, "613,621,");
    privileges->SetUserPrivilege(record);
    EXPECT_EQ(CheckPrivilegeOrWarn(621), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(CheckPrivilegeOrWarn(999), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, kMsgTipNotice);
}

} // namespace
