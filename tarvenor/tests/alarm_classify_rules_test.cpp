// The alarm class windows' decisions without a display: the busy mask over
// the change buttons, what Enter does and in which order, what the JT808
// panel's answer marks, the type picker's rows and the layout.
#include "tarvenor/alarm/classify/alarm_classify_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace alarm_classify_rules_test {
namespace {

using namespace alarm_classify;

TEST(AlarmClassifyRules, OnlyClassesWithATypeChangeIt)
{
    // The pairs probe both edges of the range: 0 and 3 act, while -1 and 4 just outside it do not.
    // Class 4 still has a panel, since LayoutWindow places panels[4], but its change button does
    // nothing.
    for (auto [cls, acts] : std::vector<std::pair<int, bool>>{{0, true}, {3, true}, {4, false}, {-1, false}, {5, false}})
        EXPECT_EQ(ChangeButtonActs(cls), acts) << cls;
}

TEST(AlarmClassifyRules, ChangeButtonsStayDisabledUntilEveryBatchHasEnded)
{
    CClassifyState state;
    EXPECT_TRUE(state.ChangeButtonsEnabled());
    state.SetBusy(true, 1);
    state.SetBusy(true, 3);
    // Each class owns the bit of its own number, so classes 1 and 3 give 0b0010 | 0b1000. Ending
    // class 1 leaves 0b1000, and a mask that is not zero keeps all the change buttons disabled.
    EXPECT_EQ(state.BusyMask(), 0b1010);
    state.SetBusy(false, 1);
    EXPECT_FALSE(state.ChangeButtonsEnabled());
    state.SetBusy(false, 1); // a second end of the same class changes nothing
    EXPECT_FALSE(state.ChangeButtonsEnabled());
    state.SetBusy(false, 3);
    EXPECT_TRUE(state.ChangeButtonsEnabled());
    // The class is taken modulo 32, as the mask has 32 bits.
    state.SetBusy(true, 33);
    // 33 modulo 32 is 1, so class 33 shares its bit with class 1.
    EXPECT_EQ(state.BusyMask(), 0b10);
}

// Records every step a panel is asked for.
class RecordingSteps : public IClassifyPanelSteps {
public:
    void SaveText(const std::wstring& text) override { calls.push_back("save " + Narrow(text)); }
    void SendTts(const std::wstring& text) override { calls.push_back("tts " + Narrow(text)); }
    // Appends to out without clearing it. The size check in the Enter test depends on this:
    // records left over from a former batch would be counted along with the new ones.
    int CollectAlarms(std::vector<_tagGPSVehicleAlarm>& out) override
    {
        calls.push_back("collect");
        for (const std::string& id : alarmIds) {
            _tagGPSVehicleAlarm record{};
            // Copies the id without a terminator. The zeroed record supplies it, so an id must be
            // shorter than szAlarmId.
            std::memcpy(record.szAlarmId, id.data(), id.size());
            out.push_back(record);
        }
        return static_cast<int>(alarmIds.size());
    }
    bool EnsurePanelWindow() override
    {
        calls.push_back("window");
        return hasWindow;
    }
    void ShowBusy() override { calls.push_back("busy"); }
    // The meaning of the parameters depends on the message: kPanelAlarms carries the record count
    // in wParam and a pointer to the first record in lParam, while kPanelText carries a pointer to
    // a narrow string in wParam. Both are turned into text during the call, so the recorder keeps
    // no pointer into the batch.
    void SendToPanel(uint32_t msg, uintptr_t wParam, intptr_t lParam) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "0x%X", msg);
        std::string call = text;
        if (msg == kPanelAlarms) {
            const auto* records = reinterpret_cast<const _tagGPSVehicleAlarm*>(lParam);
            call += " " + std::to_string(wParam);
            for (uintptr_t i = 0; i < wParam; ++i)
                call += std::string(" ") + records[i].szAlarmId;
        } else if (msg == kPanelText) {
            call += std::string(" ") + reinterpret_cast<const char*>(wParam);
        }
        calls.push_back(call);
    }

    // Cuts each wide character down to one char, which is right only for the ASCII texts used
    // here.
    static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    std::vector<std::string> alarmIds{"A1", "A2"};
    bool hasWindow = true;
    std::vector<std::string> calls;
};

TEST(AlarmClassifyRules, EnterSavesSendsThenHandsTheTickedAlarmsOver)
{
    struct Case {
        const char* name;
        std::wstring text;
        bool tts;
        std::vector<std::string> ids;
        bool window;
        EnterOutcome outcome;
        std::vector<std::string> calls;
    };
    // The message numbers are written out instead of taken from the constants, so renumbering a
    // panel message fails here. The order counts as well: the buttons go busy first, then the
    // alarms, the text and last the start.
    const std::vector<std::string> handOver{"busy", "0x3418 2 A1 A2", "0x3419 stop", "0x341A"};
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<Case> cases{
        {"empty text does nothing", L"", true, {"A1"}, true, EnterOutcome::kEmptyText, {}},
        {"tts before the batch", L"stop", true, {"A1", "A2"}, true, EnterOutcome::kHandedOver,
         with({"save stop", "tts stop", "collect", "window"}, handOver)},
        {"no tts when switched off", L"stop", false, {"A1", "A2"}, true, EnterOutcome::kHandedOver,
         with({"save stop", "collect", "window"}, handOver)},
        {"nothing ticked: saved, nothing disabled", L"stop", false, {}, true, EnterOutcome::kNoAlarms,
         {"save stop", "collect"}},
        {"no panel window: stops before anything is disabled", L"stop", true, {"A1"}, false, EnterOutcome::kNoWindow,
         {"save stop", "tts stop", "collect", "window"}},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps a flag left set by one case from turning the next into
        // kReentered.
        CClassifyState state;
        RecordingSteps steps;
        steps.alarmIds = c.ids;
        steps.hasWindow = c.window;
        std::vector<_tagGPSVehicleAlarm> batch(3); // a former batch is dropped
        EXPECT_EQ(RunEnter(state, c.text, c.tts, steps, batch), c.outcome) << c.name;
        EXPECT_EQ(steps.calls, c.calls) << c.name;
        // An empty text leaves the former batch; every other Enter starts a new one.
        EXPECT_EQ(batch.size(), c.text.empty() ? 3u : c.ids.size()) << c.name;
        // The flag has to be released on the early exits too (empty text, no alarms, no window),
        // or the next Enter would be refused as kReentered.
        EXPECT_FALSE(state.InEnter()) << c.name;
    }
}

TEST(AlarmClassifyRules, AnEnterDuringAnEnterDoesNothing)
{
    CClassifyState state;
    // Taking the flag by hand stands for an outer Enter that is still running. RunEnter must then
    // leave without a single step and without releasing a flag it did not take.
    ASSERT_TRUE(state.TryEnter());
    RecordingSteps steps;
    std::vector<_tagGPSVehicleAlarm> batch;
    EXPECT_EQ(RunEnter(state, L"stop", true, steps, batch), EnterOutcome::kReentered);
    EXPECT_TRUE(steps.calls.empty());
    // The outer Enter still holds the flag.
    EXPECT_TRUE(state.InEnter());
}

TEST(AlarmClassifyRules, AnAnswerWithoutFlagsMarksNothing)
{
    std::vector<_tagGPSVehicleAlarm> batch(2);
    EXPECT_TRUE(AlarmsToMark(batch, 0).empty());
    const auto marked = AlarmsToMark(batch, 2);
    ASSERT_EQ(marked.size(), 2u);
    // The result points into the batch and holds no copies, so it is valid only while the batch is
    // neither resized nor destroyed.
    EXPECT_EQ(marked[1], &batch[1]);
}

// Builds a record from UTF-16 text; the zeroed record ends the name, which must therefore be
// shorter than szName. An end of -1 means the type has no end type.
_tagAlarmTypeName TypeName(int start, int end, const std::u16string& name)
{
    _tagAlarmTypeName record{};
    record.nStartType = start;
    record.nEndType = end;
    std::memcpy(record.szName, name.data(), name.size() * sizeof(char16_t));
    return record;
}

TEST(AlarmClassifyRules, PickerOffersNoneFirstAndNoTypeOfAnotherClass)
{
    // As the store keeps them: each name under its start type and its end type.
    std::map<int, _tagAlarmTypeName> types;
    for (const _tagAlarmTypeName& record :
         {TypeName(11, 61, u"Overspeed"), TypeName(300, 301, u"Fatigue"), TypeName(21, -1, u"Input 1"),
          TypeName(38, -1, u"Picture")}) {
        // Four names become six entries, under 11, 61, 300, 301, 21 and 38, because a name with an
        // end type is stored twice.
        types[record.nStartType] = record;
        if (record.nEndType > 0)
            types[record.nEndType] = record;
    }
    // Leaving out 300 must drop its end entry 301 as well, and 61 must not repeat Overspeed. What
    // remains is 11 and 21 in ascending order, behind the bracketed row of type 0.
    const std::vector<PickerRow> rows = PickerRows(types, {300, 38}, L"Unknown alarm type");
    std::vector<std::pair<std::wstring, int>> got;
    for (const PickerRow& row : rows)
        got.emplace_back(row.text, row.type);
    const std::vector<std::pair<std::wstring, int>> expected{
        {L"(Unknown alarm type)", 0}, {L"Overspeed", 11}, {L"Input 1", 21}};
    EXPECT_EQ(got, expected);

    // The result is a row index, not a type: type 21 is in the third row, index 2.
    EXPECT_EQ(PickerRowOf(rows, 21), 2);
    EXPECT_EQ(PickerRowOf(rows, 0), 0);
    EXPECT_EQ(PickerRowOf(rows, 300), 0); // a left-out type: the first row
}

TEST(AlarmClassifyRules, LayoutOfTheWindowAndAPanel)
{
    const WindowLayout window = LayoutWindow(1000, 600);
    // A box is x, y, width, height. The five panels share the width: 1000 / 5 = 200 each, so panel
    // 4 starts at 4 * 200 + 2 = 802, and 197 leaves a gap of 3. The height 540 is 600 less 30
    // above and 30 below.
    EXPECT_EQ(window.panels[0], (Box{2, 30, 197, 540}));
    EXPECT_EQ(window.panels[4], (Box{802, 30, 197, 540}));
    EXPECT_EQ(window.sendTts, (Box{12, 574, 120, 22}));
    EXPECT_EQ(window.noAutoPopup, (Box{142, 574, 160, 22}));
    // The hint takes the width that is left: 312 + 678 = 990, which keeps 10 free at the right
    // edge.
    EXPECT_EQ(window.hint, (Box{312, 574, 678, 22}));

    const PanelLayout panel = LayoutPanel(197, 540);
    EXPECT_EQ(panel.changeButton, (Box{3, 3, 191, 22}));
    // The list takes the height that is left: 30 + 430 = 460, then a gap of 3 to the text at 463,
    // which ends at 537, 3 above the bottom.
    EXPECT_EQ(panel.list, (Box{3, 30, 191, 430}));
    EXPECT_EQ(panel.text, (Box{3, 463, 191, 74}));
}

} // namespace
} // namespace alarm_classify_rules_test
