#pragma once
// What the monitoring and image page decides, apart from its window: call
// limits and the answer strategy, the camera image values, the related
// telephone numbers, the read request, the answer's items and the set list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace termsetup {
class TermParamWriter;
}

namespace termsetup {

// The page's text fields, in the page's member order.
enum MonitorField : int {
    kMonCallLimit,
    kMonMonthLimit,
    kMonMonitorNumber,
    kMonPrivilegedSms,
    kMonBrightness,
    kMonContrast,
    kMonSaturation,
    kMonChroma,
    kMonPlatformPhone,
    kMonPlatformSms,
    kMonResetNumber,
    kMonFactoryResetNumber,
    kMonSmsAlarmNumber,
    kMonFieldCount
};

struct MonitorFieldInfo {
    uint32_t paramId;
    int ctrlId;   // the edit
    int maxChars; // the edit's limit, and the most a text value may hold
    bool isText;  // written as text, else as a DWORD
    int faultId;  // language id named by a refused write, 0 for no rule
    int labelId;  // caption of the row's label
    int labelCtrl;
};

const MonitorFieldInfo& MonitorFieldAt(int field);

inline constexpr uint32_t kParamAnswerStrategy = 0x0045;
inline constexpr uint32_t kParamImageQuality = 0x0070;
inline constexpr int kQualityEntries = 10; // entries 1 (best) to 10

struct MonitorValues {
    std::array<std::wstring, kMonFieldCount> texts;
    uint32_t strategy = 0; // written as it stands, whatever the radios show
    int qualityIndex = -1; // selected list entry, -1 none
};

// What a strategy value does to the two radio buttons (0 auto, 1 by ACC).
enum class StrategyRadios { kAuto, kAcc, kUnchanged };
StrategyRadios RadiosForStrategy(uint32_t strategy);

const std::vector<uint32_t>& MonitorQueryIds();

bool ApplyMonitorItem(MonitorValues& values, uint32_t id, const uint8_t* value, size_t length);

// Reason of a text longer than its parameter takes.
inline constexpr int kMonitorReasonTooLong = 15041;

struct MonitorFault {
    int ctrlId;
    int labelId;
    int reasonId;
};
std::optional<MonitorFault> ValidateMonitor(const MonitorValues& values);
std::wstring MonitorFaultText(const MonitorFault& fault);

// The set list of a write to the writer; false (and refusedCtrl set
// to its edit) when a text is longer than its parameter takes.
bool BuildMonitorSetList(const MonitorValues& values, TermParamWriter& writer, int& refusedCtrl);

// Range balloons of the six number edits; nullptr for other controls.
const wchar_t* MonitorBalloonRangeText(int ctrlId);
bool MonitorBalloonNeeded(int ctrlId, const std::wstring& text);

// Texts of the hints: the digit-count hint and the quality hint.
std::wstring MonitorDigitHint();
std::wstring MonitorQualityHint();

} // namespace termsetup
