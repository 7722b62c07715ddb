#pragma once
// What the alarm class windows decide, without a display: which change
// buttons work while batch handlings run, what Enter in a class panel does
// and in which order, what the JT808 panel's answer marks, the rows of the
// type picker and where every control goes.
#include "base/alarm_plugin_records.h"
#include "base/status_records.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace alarm_classify {

constexpr int kClassCount = 5;
constexpr int kOtherClass = 4;
// The longest handling text.
constexpr int kMaxTextChars = 150;

// Messages of the class window and its panels.
enum Message : uint32_t {
    // To the class window: wParam 1 a batch started, 0 it ended; lParam the class.
    UM_CLASSIFY_BUSY = 0x410,
    // A panel to itself: Enter was pressed.
    UM_CLASSIFY_ENTER = 0x500,
    // To a panel: a TTS result (a server result message in lParam).
    UM_CLASSIFY_TTS_RESULT = 0x501,
};

// What a panel says to its JT808 panel window, and its answer.
enum PanelMessage : uint32_t {
    kPanelAlarms = 0x3418,  // wParam the count, lParam the 748-byte records
    kPanelText = 0x3419,    // wParam the handling text (zero-terminated UTF-8)
    kPanelStart = 0x341A,
    kPanelInit = 0x341D,
    kPanelResult = 0x3406,  // lParam the state flags for every handed-over alarm
};
// The page kind of an alarm handling panel window.
constexpr int kPanelPageAlarmHandling = 11;

// Language texts.
constexpr int kTextTitle = 84158;
constexpr int kTextHint = 84157;
constexpr int kTextSendTts = 84156;
constexpr int kTextNoAutoPopup = 84155;
constexpr int kTextVehicle = 1001;
constexpr int kTextAlarmCount = 1005;
constexpr int kTextPickerTitle = 30002;
constexpr int kTextNoType = 30053;
constexpr int kTextOk = 10001;
constexpr int kTextCancel = 10003;

// The busy mask of the batch handlings and the re-entry flag of Enter, one
// of each for all panels of a class window.
class CClassifyState {
public:
    // Bit (cls & 31) set while that class's batch runs.
    void SetBusy(bool started, int cls);
    int32_t BusyMask() const { return m_busy; }
    // The change buttons work only while no batch runs.
    bool ChangeButtonsEnabled() const { return m_busy == 0; }

    // False while an Enter is being handled; else it is from now on.
    bool TryEnter();
    void LeaveEnter() { m_inEnter = false; }
    bool InEnter() const { return m_inEnter; }

private:
    int32_t m_busy = 0;
    bool m_inEnter = false;
};

// Class 4 (every other alarm) has no type to change.
bool ChangeButtonActs(int cls);

// What a panel's Enter does for it, in this order: save the text, send it as
// TTS, then hand the ticked devices' alarms over.
class IClassifyPanelSteps {
public:
    virtual ~IClassifyPanelSteps() = default;
    virtual void SaveText(const std::wstring& text) = 0;
    // To the ticked devices, when there is one.
    virtual void SendTts(const std::wstring& text) = 0;
    // Appends the ticked devices' alarms; their number.
    virtual int CollectAlarms(std::vector<_tagGPSVehicleAlarm>& out) = 0;
    // The panel's JT808 window, made (and greeted) on first use; false when
    // there is none.
    virtual bool EnsurePanelWindow() = 0;
    // Disables the list, shows the loading window and reports the batch.
    virtual void ShowBusy() = 0;
    virtual void SendToPanel(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
};

// What happened to an Enter.
enum class EnterOutcome {
    kReentered,   // an Enter was being handled: nothing
    kEmptyText,   // nothing saved or handled
    kNoAlarms,    // saved (and sent), nothing ticked to hand over
    kNoWindow,    // saved (and sent), the JT808 window could not be made
    kHandedOver,  // the batch runs
};

// One Enter of a panel. batch is emptied and holds the handed-over alarms.
EnterOutcome RunEnter(CClassifyState& state, const std::wstring& text, bool sendTts, IClassifyPanelSteps& steps,
                      std::vector<_tagGPSVehicleAlarm>& batch);

// The batch handling alone (steps 1 to 4).
EnterOutcome RunBatch(const std::wstring& text, IClassifyPanelSteps& steps, std::vector<_tagGPSVehicleAlarm>& batch);

// The alarm ids the answer marks with its flags: none for flags 0.
std::vector<const _tagGPSVehicleAlarm*> AlarmsToMark(const std::vector<_tagGPSVehicleAlarm>& batch, intptr_t flags);

// One row of the type picker: its text and the type it picks (0 none).
struct PickerRow {
    std::wstring text;
    int type = 0;
};
// "(none text)" first, then every type under its start type in key order,
// leaving out the types of other classes and the entries under end types.
std::vector<PickerRow> PickerRows(const std::map<int, _tagAlarmTypeName>& types, const std::set<int>& leaveOut,
                                  const std::wstring& noneText);
// The row of the current type, else the first.
int PickerRowOf(const std::vector<PickerRow>& rows, int current);

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

// The class window's client area: five panels side by side below the title
// bar, and the bottom strip's two check boxes and hint.
struct WindowLayout {
    Box panels[kClassCount];
    Box sendTts;
    Box noAutoPopup;
    Box hint;
};
constexpr int kTitleBarHeight = 30;
constexpr int kBottomStrip = 30;
WindowLayout LayoutWindow(int clientWidth, int clientHeight);
// The window's size limits while the operator resizes it.
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 450;
constexpr int kMaxWidth = 1600;
constexpr int kMaxHeight = 900;

// A panel: the change button across the top, the list, the text box below.
struct PanelLayout {
    Box changeButton;
    Box list;
    Box text;
};
PanelLayout LayoutPanel(int width, int height);

} // namespace alarm_classify
