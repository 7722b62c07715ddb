#pragma once
// The codes a server-library login callback reports, for tests and
// benchmarks that log in to the loopback server: register Callback with this
// object as its user value, then wait for the codes to arrive.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace test_support {

struct LoginCodes {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> codes;

    static void Callback(int code, void* user)
    {
        auto* self = static_cast<LoginCodes*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->codes.push_back(code);
        self->changed.notify_all();
    }
    // True once count codes came (at most 20 s).
    bool WaitCount(std::size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [&] { return codes.size() >= count; });
    }
    // The first code, or -1 when none came within 20 s.
    int WaitFirst()
    {
        if (!WaitCount(1))
            return -1;
        std::lock_guard<std::mutex> guard(lock);
        return codes.front();
    }
};

} // namespace test_support
