/*
 * Turns picture stamps in microseconds into due times on the steady clock, measured from a base
 * time and stamp that Due renews when needed.
 */
#include "components/libplaycore/player/play_clock.h"

namespace playcore {

namespace {

constexpr uint64_t kMaxStampStepUs = 5'000'000;      // a larger step is a gap
constexpr auto kMaxLate = std::chrono::milliseconds(300); // later than this: start again from now

} // namespace

void PlayClock::SetRate(int rate)
{
    m_faster = rate > 1 ? rate : 1;
    m_slower = rate < -1 ? -rate : 1;
    m_valid = false;
}

PlayClock::Clock::time_point PlayClock::Due(uint64_t stamp, Clock::time_point now)
{
    if (m_valid && stamp >= m_lastStamp && stamp - m_lastStamp <= kMaxStampStepUs) {
        // Counted from the base, not from the last stamp, so rounding does not add up. At rate 4,
        // 1000000 us of stamps take 250000 us.
        const uint64_t us = (stamp - m_baseStamp) * static_cast<uint64_t>(m_slower) / static_cast<uint64_t>(m_faster);
        const Clock::time_point due = m_baseTime + std::chrono::microseconds(static_cast<int64_t>(us));
        if (due + kMaxLate >= now) {
            m_lastStamp = stamp;
            return due;
        }
    }
    m_valid = true;
    m_baseTime = now;
    m_baseStamp = stamp;
    m_lastStamp = stamp;
    return now;
}

} // namespace playcore
