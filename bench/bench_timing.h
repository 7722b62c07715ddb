#pragma once
// The best of several timed rounds of one piece of work.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <time.h>

namespace bench {

// A benchmark's number of rounds: its own, or fewer when
// TARVENOR_BENCH_ROUNDS asks for fewer (the test script's quick figures).
inline int Rounds(int standard)
{
    const char* asked = std::getenv("TARVENOR_BENCH_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 0;
    return rounds >= 1 && rounds < standard ? rounds : standard;
}

// The calling thread's own CPU time in seconds: what a piece of work costs
// that thread, without the time other threads took its core meanwhile.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Work whose standard rounds add up to less than this keeps them all, however
// few TARVENOR_BENCH_ROUNDS asks for: the first rounds of a few milliseconds
// measure page faults more than the work.
inline constexpr double kShortWorkSeconds = 0.2;

// The best of the standard number of rounds of fn, or of fewer when
// TARVENOR_BENCH_ROUNDS asks for fewer and the work is not short.
template <typename Fn>
double BestSeconds(int standard, Fn&& fn)
{
    const int asked = Rounds(standard);
    double best = 1e30;
    double spent = 0;
    for (int i = 0; i < standard && (i < asked || spent < kShortWorkSeconds); ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
        spent += d.count();
    }
    return best;
}

} // namespace bench
