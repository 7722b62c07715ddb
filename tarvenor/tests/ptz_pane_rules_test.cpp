// The PTZ pad's and the Kesh picture pad's decisions, and the period of
// the "no video" notice, without a display.
#include "platform/tick_clock.h"
#include "tarvenor/video/capture_plan/capture_plan_rules.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh_rules.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_rules.h"
#include "tarvenor/video/ptz/ptz_notice_limit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ptz_pane_rules_test {

using Sent = std::vector<std::pair<int, int>>;

// A sender that records (code, parameter) and answers with result.
struct Recorder {
    Sent sent;
    int result = 1;
    // The returned lambda keeps a pointer to this recorder, so the recorder has to outlive the
    // rules object and stay where it is. It reads result at each call, which lets a test change
    // the answer after the rules are built.
    ptz_pane::Sender Sender()
    {
        return [this](int code, int parameter) {
            sent.emplace_back(code, parameter);
            return result;
        };
    }
};

TEST(PtzPaneRules, EachHeldButtonSendsItsCodeOnPressAndStopOnRelease)
{
    const std::pair<int, int> table[] = {{1024, 0}, {1016, 1}, {1082, 2}, {1014, 3}, {1025, 4},  {1017, 5},  {1029, 6},
                                         {1030, 7}, {1018, 8}, {1019, 9}, {1020, 10}, {1021, 11}, {1022, 12}, {1023, 13}};
    for (const auto& [id, code] : table) {
        Recorder recorder;
        ptz_pane::CDlgPanePtzRules rules(recorder.Sender());
        EXPECT_TRUE(rules.OnPadAction(id, 0x201)) << id;
        EXPECT_TRUE(rules.OnPadAction(id, 0x202)) << id;
        // The press sends the button's own code, while the release sends 19 for each button in the
        // table: 1082 gives 2, then 19.
        EXPECT_EQ(recorder.sent, (Sent{{code, 0}, {19, 0}})) << id;
    }
    Recorder recorder;
    ptz_pane::CDlgPanePtzRules rules(recorder.Sender());
    EXPECT_FALSE(rules.OnPadAction(1090, 0x201)); // the light is a click button
    EXPECT_FALSE(rules.OnPadAction(1082, 0x203)); // neither press nor release
    EXPECT_TRUE(recorder.sent.empty());
}

TEST(PtzPaneRules, LightAndWiperFlipOnlyWhenSentCruiseAlways)
{
    Recorder recorder;
    ptz_pane::CDlgPanePtzRules rules(recorder.Sender());
    recorder.result = 0; // the focus cell shows nothing
    rules.ClickLight();
    rules.ClickWiper();
    // Both commands reached the sender, as the list below shows, but it answered 0, so neither
    // state flips.
    EXPECT_EQ(rules.IsLightOn(), 0);
    EXPECT_EQ(rules.IsWiperOn(), 0);
    rules.ClickCruise();
    EXPECT_EQ(rules.IsCruiseOn(), 1);
    rules.ClickCruise();
    EXPECT_EQ(rules.IsCruiseOn(), 0);
    EXPECT_EQ(recorder.sent, (Sent{{14, 0}, {16, 0}, {18, 0}, {19, 0}}));

    recorder.sent.clear();
    recorder.result = 1;
    rules.ClickLight();
    rules.ClickLight();
    rules.ClickWiper();
    EXPECT_EQ(rules.IsLightOn(), 0);
    EXPECT_EQ(rules.IsWiperOn(), 1);
    EXPECT_EQ(recorder.sent, (Sent{{14, 0}, {15, 0}, {16, 0}}));

    // The device's states from the camera pane decide the next code.
    recorder.sent.clear();
    // The rules hold light 0 and wiper 1 at this point, and this call reverses both. Without it
    // the light would send 14 instead of 15.
    rules.SetLightWiperState(1, 0);
    rules.ClickLight();
    rules.ClickWiper();
    EXPECT_EQ(recorder.sent, (Sent{{15, 0}, {16, 0}}));
}

TEST(PtzPaneRules, PresetsSendTheirCodeWithTheNumberAndRefuseOutOfRange)
{
    Recorder recorder;
    ptz_pane::CDlgPanePtzRules rules(recorder.Sender());
    EXPECT_TRUE(rules.ClickPreset(1089, L"7"));
    EXPECT_EQ(rules.GetPresetMode(), 0);
    EXPECT_TRUE(rules.ClickPreset(1095, L"128"));
    EXPECT_EQ(rules.GetPresetMode(), 1);
    EXPECT_TRUE(rules.ClickPreset(1096, L"1"));
    EXPECT_EQ(rules.GetPresetMode(), 2);
    EXPECT_EQ(recorder.sent, (Sent{{21, 7}, {22, 128}, {23, 1}}));

    recorder.sent.clear();
    // 0 and 129 lie just outside the accepted range of 1 to 128, and 12a must be refused as a
    // whole, not read as 12.
    for (const wchar_t* text : {L"0", L"129", L"", L"12a", L"-3"})
        EXPECT_FALSE(rules.ClickPreset(1089, text)) << text;
    EXPECT_TRUE(recorder.sent.empty());
    // 1089 would have set the mode to 0, so the 2 left by 1096 shows that a refusal changes
    // nothing.
    EXPECT_EQ(rules.GetPresetMode(), 2) << "a refused preset keeps the selection";
    EXPECT_EQ(rules.GetPresetNumber(), 1);
}

TEST(PtzPaneRules, PresetEditGivesBackTheLastAcceptedTextAboveTheMaximum)
{
    // An empty sender will do because this test only edits text and clicks nothing. In the
    // results, nullopt leaves the edit as it is and a string is the text to put back.
    ptz_pane::CDlgPanePtzRules rules({});
    EXPECT_EQ(rules.OnPresetEdited(L"12"), std::nullopt);
    EXPECT_EQ(rules.OnPresetEdited(L"128"), std::nullopt);
    EXPECT_EQ(rules.OnPresetEdited(L"1289"), std::optional<std::wstring>(L"128"));
    // The refused 1289 was not remembered, so the text given back is still 128.
    EXPECT_EQ(rules.OnPresetEdited(L"200"), std::optional<std::wstring>(L"128"));
    EXPECT_EQ(rules.OnPresetEdited(L""), std::nullopt) << "an emptied edit is remembered";
    EXPECT_EQ(rules.OnPresetEdited(L"129"), std::optional<std::wstring>(L""));
}

TEST(PtzPaneRules, EditionsMoveAndHideButtons)
{
    ptz_pane::Editions plain;
    EXPECT_EQ(ptz_pane::ButtonPlace(1082, plain), wxPoint(68, 17));
    EXPECT_EQ(ptz_pane::ButtonPlace(1014, plain), wxPoint(65, 89));
    EXPECT_EQ(ptz_pane::ButtonPlace(1096, plain), wxPoint(182, 145));
    ptz_pane::Editions edition25;
    edition25.edition25 = true;
    EXPECT_EQ(ptz_pane::ButtonPlace(1014, edition25), wxPoint(67, 91));
    EXPECT_EQ(ptz_pane::ButtonPlace(1015, edition25), wxPoint(55, 42));
    EXPECT_EQ(ptz_pane::ButtonPlace(1000, plain), std::nullopt);

    ptz_pane::Editions edition19;
    edition19.edition19 = true;
    for (int id : {1090, 1091, 1025, 1017, 1029, 1030})
        EXPECT_FALSE(ptz_pane::ButtonShown(id, edition19)) << id;
    EXPECT_TRUE(ptz_pane::ButtonShown(1082, edition19));
    EXPECT_TRUE(ptz_pane::ButtonShown(1020, edition19));

    ptz_pane::Editions edition0;
    edition0.edition0 = true;
    for (int id : {1020, 1021, 1022, 1023, 1090, 1091, 1095, 1096})
        EXPECT_FALSE(ptz_pane::ButtonShown(id, edition0)) << id;
    EXPECT_TRUE(ptz_pane::ButtonShown(1089, edition0)) << "the call button stays";
    // edition0 stays set, so the sub-edition flag has to override its hiding of 1095.
    edition0.subEdition0 = true;
    EXPECT_TRUE(ptz_pane::ButtonShown(1095, edition0));
}

TEST(PtzPaneKeshRules, TurnsAndPadCodesAndItsOwnLayout)
{
    Recorder recorder;
    ptz_pane_kesh::CDlgPanePtzVersionKeshRules rules(recorder.Sender());
    EXPECT_TRUE(rules.OnPadAction(1025, 0x201));
    EXPECT_TRUE(rules.OnPadAction(1025, 0x202));
    EXPECT_TRUE(rules.ClickRotate(1873));
    EXPECT_TRUE(rules.ClickRotate(1874));
    // An id that is not a turn button is refused without a send: the list below has nothing
    // between -90 and 18.
    EXPECT_FALSE(rules.ClickRotate(1082));
    rules.ClickCruise();
    EXPECT_EQ(recorder.sent, (Sent{{4, 0}, {19, 0}, {90, 0}, {-90, 0}, {18, 0}}));
    // No edit was accepted before this one, so the text given back is the one the rules start
    // with, 1.
    EXPECT_EQ(rules.OnPresetEdited(L"200"), std::optional<std::wstring>(L"1"));

    EXPECT_EQ(ptz_pane_kesh::ButtonPlace(1020), wxPoint(142, 11));
    EXPECT_EQ(ptz_pane_kesh::ButtonPlace(1874), wxPoint(142, 80));
    EXPECT_EQ(ptz_pane_kesh::ButtonPlace(1022), std::nullopt);
    for (int id : {1018, 1019, 1022, 1023, 1090, 1091, 1089, 1095, 1096})
        EXPECT_TRUE(ptz_pane_kesh::ButtonHidden(id)) << id;
    EXPECT_FALSE(ptz_pane_kesh::ButtonHidden(1020));
    EXPECT_STREQ(ptz_pane_kesh::FindLook(1021)->normal, "ptz_btn_light_add_normal.jpg");
}

TEST(PtzNoticeLimit, OncePerFiveSecondsFromTheFirst)
{
    // The clock starts below 5000, so a limit that took 0 as the time of the last notice would
    // wrongly refuse the first call.
    platform::ScopedManualTicks ticks(100);
    CPtzNoticeLimit limit;
    EXPECT_TRUE(limit.Allow()) << "the first notice shows even right after start";
    ticks.Advance(4999);
    EXPECT_FALSE(limit.Allow());
    // The refused call at 4999 must not restart the period. If it did, only 1 ms would have passed
    // here and this notice would be refused too.
    ticks.Advance(1);
    EXPECT_TRUE(limit.Allow());
    // This allowed call makes 0xFFFFFF00 the start of the next period. Unsigned subtraction from
    // there to 0x1000 gives 0x1100, or 4352, which is below 5000.
    ticks.Set(0xFFFFFF00u);
    EXPECT_TRUE(limit.Allow());
    ticks.Set(0x00001000u); // across the wrap: 4352 ms later
    EXPECT_FALSE(limit.Allow());
}

TEST(CapturePlanRules, PlateColumnWidthFollowsTheSetting)
{
    const auto shown = capture_plan_rules::Columns(true);
    const auto hidden = capture_plan_rules::Columns(false);
    EXPECT_EQ(shown[3].width, 70);
    EXPECT_TRUE(shown[3].centred);
    // The hidden column keeps its place with width 0, so the indexes of the columns after it do
    // not move.
    EXPECT_EQ(hidden[3].width, 0);
    const int widths[] = {40, 110, 80, 0, 80, 80, 0, 0};
    const int texts[] = {39649, 16112, 69101, 10088, 27016, 27014, 0, 0};
    // Both arrays hold 8 entries and must grow with kColumnCount. Columns 6 and 7 have text id 0
    // and carry their text in fixed instead.
    for (int column = 0; column < capture_plan_rules::kColumnCount; ++column) {
        EXPECT_EQ(hidden[column].width, widths[column]) << column;
        EXPECT_EQ(hidden[column].textId, texts[column]) << column;
    }
    EXPECT_STREQ(hidden[6].fixed, L"Relation");
    EXPECT_STREQ(hidden[7].fixed, L"Status");
}

} // namespace ptz_pane_rules_test
