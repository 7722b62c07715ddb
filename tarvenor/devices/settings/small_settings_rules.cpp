// The small device windows' checks and request bytes.
#include "tarvenor/devices/settings/small_settings_rules.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace small_settings {

namespace {

// Empty text passes, so both callers test for it first.
bool SmallAllDigits(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// The value of a digits-only text, saturated far above every limit here.
long long SmallDigitsValue(const std::wstring& text)
{
    long long value = 0;
    for (wchar_t c : text) {
        value = value * 10 + (c - L'0');
        // Stopping here prevents overflow on long input. The result is then not the true value,
        // but it is above both upper limits, so the range checks still refuse it.
        if (value > 1000000000LL)
            return value;
    }
    return value;
}

} // namespace

IntervalCheck CheckInterval(const std::wstring& text)
{
    // Only the 64003 results set formatLimits; the text for an empty edit takes no limits.
    if (text.empty())
        return {64002, false, 0};
    if (!SmallAllDigits(text))
        return {64003, true, 0};
    const long long value = SmallDigitsValue(text);
    if (value < kIntervalMin || value > kIntervalMax)
        return {64003, true, 0};
    return {0, false, static_cast<int>(value)};
}

std::optional<std::string> MinutesPortData(const std::wstring& text)
{
    if (text.empty() || text.size() > 2 || !SmallAllDigits(text))
        return std::nullopt;
    const long long value = SmallDigitsValue(text);
    if (value < kMinutesMin || value > kMinutesMax)
        return std::nullopt;
    // The digits go out as typed, so "07" stays "07". Narrowing loses nothing because only 0 to 9
    // get this far.
    return std::string(text.begin(), text.end());
}

std::array<uint8_t, kStatusPayloadBytes> BuildStatusPayload(int state, int deviceId)
{
    std::array<uint8_t, kStatusPayloadBytes> out{};
    char text[kStatusPayloadBytes] = {};
    std::snprintf(text, sizeof text, "@#,1,%d,%d", state, deviceId);
    // Only the characters are copied; the rest of the array is already zero. State 1 with device
    // 25 gives "@#,1,1,25" followed by 91 zero bytes.
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
}

} // namespace small_settings
