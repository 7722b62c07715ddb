#pragma once
// What the three small device windows decide: the GPS interval's check, the
// minutes sent as serial-port data and the service-state request text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace small_settings {

constexpr int kIntervalMin = 0;
constexpr int kIntervalMax = 3600;
constexpr int kMinutesMin = 1;
constexpr int kMinutesMax = 60;
constexpr size_t kStatusPayloadBytes = 100;
constexpr uint32_t kPortDataResult = 0x7E9;    // UM_PORTDATA_RESULT
constexpr uint32_t kDevStatusDone = 0x40A;     // UM_DEV_STATUS_DONE

struct IntervalCheck {
    int textId = 0;            // 0: accepted
    bool formatLimits = false; // the text takes the two limits
    int value = 0;
};
// The interval edit's text (digits only): empty 64002, outside 0..3600 64003.
IntervalCheck CheckInterval(const std::wstring& text);

// The bytes sent for a minutes entry (its digits, 1 or 2 of them), or
// nothing when its value is not 1..60 (text 10528).
std::optional<std::string> MinutesPortData(const std::wstring& text);

// "@#,1,<state>,<device id>" padded with zeros to 100 bytes; state 0 in
// service, 1 under repair.
std::array<uint8_t, kStatusPayloadBytes> BuildStatusPayload(int state, int deviceId);

// The text shown for the service-state answer (wParam 0 success).
inline int StatusResultTextId(int failed) { return failed == 0 ? 24007 : 24006; }
inline int PortDataResultTextId(int result) { return result == 0 ? 39742 : 39741; }

} // namespace small_settings
