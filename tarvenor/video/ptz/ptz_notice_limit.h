#pragma once
// One notice per period: the "no video" tip of the PTZ commands is shown
// at most once every 5000 ms, however often the operator presses.
#include <cstdint>

class CPtzNoticeLimit {
public:
    static constexpr uint32_t kPtzPeriodMs = 5000;

    explicit CPtzNoticeLimit(uint32_t periodMs = kPtzPeriodMs) : m_periodMs(periodMs) {}
    // True (and the period starts again) when no notice was shown yet or
    // the period has passed since the last one.
    bool Allow();

private:
    uint32_t m_periodMs;
    uint32_t m_lastShown = 0;
    bool m_shown = false;
};
