#pragma once
// When a picture is due: its stamp's distance from the picture that set the
// base, scaled by the play rate. A picture far behind its time, or a stamp
// that jumps back or far ahead, sets a new base (it is due at once) so that
// a stall or a gap in the stamps never makes a burst or a long wait.
#include <chrono>
#include <cstdint>

namespace playcore {

class PlayClock {
public:
    using Clock = std::chrono::steady_clock;

    // The next picture sets a new base.
    void Reset() { m_valid = false; }
    // rate: 2..16 faster, -2..-16 slower, 0, 1, -1 normal. Sets a new base.
    void SetRate(int rate);
    bool IsNormalRate() const { return m_faster == 1 && m_slower == 1; }

    Clock::time_point Due(uint64_t stamp, Clock::time_point now);

private:
    bool m_valid = false;
    Clock::time_point m_baseTime;
    uint64_t m_baseStamp = 0;
    uint64_t m_lastStamp = 0;
    int m_faster = 1;
    int m_slower = 1;
};

} // namespace playcore
