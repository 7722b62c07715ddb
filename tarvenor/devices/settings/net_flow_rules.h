#pragma once
// What the data-flow windows decide: days to the settlement day, the warning
// colour of a used amount, the checks of the settings and of a corrected
// monthly figure, and how the edited fields go into the record.
#include "base/device_setting_records.h"

#include <optional>
#include <string>

namespace net_flow {

constexpr uint32_t kReadResult = 0x2501;
constexpr uint32_t kSetResult = 0x2502;
constexpr uint32_t kClearResult = 0x2503;
constexpr uint32_t kAdjustResult = 0x2504;
constexpr int kLimitMax = 1024000;

int DaysInMonth(int year, int month);
// Days until the settlement day s from day d of month m in year y.
int DaysToSettlement(int year, int month, int day, int settlementDay);

enum class Warning { None, Near, Over };
// Only while monitoring is on; strict comparisons on the record's values.
Warning UseWarning(bool monitoring, float used, float limit, bool warnOn, int threshold);

// The fields of the settings window as typed.
struct FlowInputs {
    int monitoring = 1;        // combo selection
    bool dayWarning = false;
    bool monthWarning = false;
    std::wstring settlementDay;
    std::wstring monthLimit;
    std::wstring dayLimit;
    std::wstring dayThreshold;
    std::wstring monthThreshold;
};

struct InputCheck {
    int textId = 0;     // 0: all pass
    int controlId = 0;  // the failing control
};
// With monitoring on, the fields in order, each digits only and in range.
InputCheck CheckInputs(const FlowInputs& inputs);

// The record to send: the fields over the last read (reserved ranges and
// used amounts kept); a settlement day outside 0..31 becomes 1.
_tagNetFlowParam FillRecord(const _tagNetFlowParam& lastRead, const FlowInputs& inputs);

// A corrected monthly figure: digits, or digits with one inner "."; 0 to
// 1024000. The integer part to send, or nothing (text 68035).
std::optional<int> CheckCorrection(const std::wstring& text);

} // namespace net_flow
