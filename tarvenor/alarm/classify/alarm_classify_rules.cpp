// The alarm class windows' decisions.
#include "tarvenor/alarm/classify/alarm_classify_rules.h"

#include "platform/code_page.h"
#include "tarvenor/alarm/store/alarm_type_table.h"

#include <algorithm>
#include <string>

namespace alarm_classify {

// Records the start or end of one class's batch in the shared mask. Each class has one bit, not a
// counter, so a single end clears it however many starts came before.
void CClassifyState::SetBusy(bool started, int cls)
{
    // The unsigned mask keeps the shift between 0 and 31, where it is defined for any cls. Class 3
    // gives bit value 8, and -1 would give bit 31.
    const int32_t bit = static_cast<int32_t>(1u << (static_cast<unsigned>(cls) & 31u));
    if (started)
        m_busy |= bit;
    else
        m_busy &= ~bit;
}

bool CClassifyState::TryEnter()
{
    // Catches an Enter that arrives while RunEnter is still working through its steps, for
    // instance when a step lets further messages run. The flag is a plain bool, so all panels must
    // use it from one thread.
    if (m_inEnter)
        return false;
    m_inEnter = true;
    return true;
}

bool ChangeButtonActs(int cls) { return cls >= 0 && cls < kOtherClass; }

EnterOutcome RunBatch(const std::wstring& text, IClassifyPanelSteps& steps, std::vector<_tagGPSVehicleAlarm>& batch)
{
    // CollectAlarms appends, so alarms of the previous batch would be handed over again without
    // this.
    batch.clear();
    // Collecting comes before the window is made, so an Enter with nothing ticked creates no JT808
    // window.
    if (steps.CollectAlarms(batch) <= 0 || batch.empty())
        return EnterOutcome::kNoAlarms;
    if (!steps.EnsurePanelWindow())
        return EnterOutcome::kNoWindow;
    // Goes before the messages: if the panel answers during one of the calls below, the busy state
    // is already up and the answer can take it down again.
    steps.ShowBusy();
    // The panel gets the address of the caller's vector, so batch must outlive this call and stay
    // unchanged while the panel uses it.
    steps.SendToPanel(kPanelAlarms, batch.size(), reinterpret_cast<intptr_t>(batch.data()));
    // The panel reads the text as UTF-8.
    const std::string utf8 = platform::WideToUtf8(text);
    steps.SendToPanel(kPanelText, reinterpret_cast<uintptr_t>(utf8.c_str()), 0);
    steps.SendToPanel(kPanelStart, 0, 0);
    return EnterOutcome::kHandedOver;
}

EnterOutcome RunEnter(CClassifyState& state, const std::wstring& text, bool sendTts, IClassifyPanelSteps& steps,
                      std::vector<_tagGPSVehicleAlarm>& batch)
{
    // This return must not reach LeaveEnter, because the flag belongs to the Enter that is still
    // running.
    if (!state.TryEnter())
        return EnterOutcome::kReentered;
    EnterOutcome outcome = EnterOutcome::kEmptyText;
    if (!text.empty()) {
        steps.SaveText(text);
        if (sendTts)
            steps.SendTts(text);
        outcome = RunBatch(text, steps, batch);
    }
    // The flag covers the hand-over alone; the batch that now runs is tracked by the busy mask.
    state.LeaveEnter();
    return outcome;
}

// The pointers lead into batch itself, so they hold until that vector is changed or destroyed.
std::vector<const _tagGPSVehicleAlarm*> AlarmsToMark(const std::vector<_tagGPSVehicleAlarm>& batch, intptr_t flags)
{
    std::vector<const _tagGPSVehicleAlarm*> marked;
    if (flags == 0)
        return marked;
    for (const _tagGPSVehicleAlarm& record : batch)
        marked.push_back(&record);
    return marked;
}

std::vector<PickerRow> PickerRows(const std::map<int, _tagAlarmTypeName>& types, const std::set<int>& leaveOut,
                                  const std::wstring& noneText)
{
    std::vector<PickerRow> rows;
    rows.push_back({L"(" + noneText + L")", 0});
    // A record with start type 5 and end type 55 sits under both keys: key 5 gives a row, key 55
    // differs from nStartType and is skipped.
    for (const auto& [key, record] : types) {
        // Each name is kept under its start type and its end type: once is enough.
        if (key != record.nStartType || leaveOut.count(record.nStartType) != 0)
            continue;
        rows.push_back({FieldText(record.szName, std::size(record.szName)), record.nStartType});
    }
    return rows;
}

int PickerRowOf(const std::vector<PickerRow>& rows, int current)
{
    // A current type that got no row, such as one missing from the table, falls back to row 0, the
    // "none" row.
    const auto it = std::find_if(rows.begin(), rows.end(), [current](const PickerRow& row) { return row.type == current; });
    return it == rows.end() ? 0 : static_cast<int>(it - rows.begin());
}

WindowLayout LayoutWindow(int clientWidth, int clientHeight)
{
    // For a client area of 1000 by 550, step is 200 and width 988 / 5 = 197, so the panels start
    // at 2, 202, 402, 602 and 802 and are 490 high. The strip controls sit at y 524 and the hint
    // is 678 wide.
    WindowLayout layout;
    const int step = clientWidth / kClassCount;
    const int width = (clientWidth - 12) / kClassCount;
    const int height = std::max(0, clientHeight - kBottomStrip - kTitleBarHeight);
    for (int i = 0; i < kClassCount; ++i)
        layout.panels[i] = {i * step + 2, kTitleBarHeight, width, height};
    constexpr int kCheckHeight = 22;
    const int stripY = clientHeight - kBottomStrip + (kBottomStrip - kCheckHeight) / 2;
    layout.sendTts = {12, stripY, 120, kCheckHeight};
    layout.noAutoPopup = {142, stripY, 160, kCheckHeight};
    layout.hint = {312, stripY, std::max(0, clientWidth - 10 - 312), kCheckHeight};
    return layout;
}

PanelLayout LayoutPanel(int width, int height)
{
    constexpr int kEdge = 3;
    constexpr int kListTop = 30;
    constexpr int kBelowList = 80;
    PanelLayout layout;
    const int inner = std::max(0, width - 2 * kEdge);
    layout.changeButton = {kEdge, kEdge, inner, 22};
    // A panel 490 high has its list end at 410 and its text box run from 413 to 487. At height 100
    // the list bottom is held at 30, which leaves a list of height 0 rather than a negative one.
    const int listBottom = std::max(kListTop, height - kBelowList);
    layout.list = {kEdge, kListTop, inner, listBottom - kListTop};
    layout.text = {kEdge, listBottom + kEdge, inner, std::max(0, height - listBottom - 2 * kEdge)};
    return layout;
}

} // namespace alarm_classify
