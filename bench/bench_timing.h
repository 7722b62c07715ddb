#pragma once
// The best of several timed rounds of one piece of work.
#include <algorithm>
#include <chrono>

namespace bench {

template <typename Fn>
double BestSeconds(int rounds, Fn&& fn)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

} // namespace bench
