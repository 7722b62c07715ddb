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

template <typename Fn>
double BestSeconds(int rounds, Fn&& fn)
{
    double best = 1e30;
    rounds = Rounds(rounds);
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

} // namespace bench
