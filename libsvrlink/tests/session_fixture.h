#pragma once
// Shared pieces of the session tests: a message recorder, waiting helpers
// and an in-process platform simulator.
#include "platform/tick_clock.h"
#include "testsupport/eventually.h"
#include "libsvrlink/session/session_common.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace session_test {

using namespace std::chrono_literals;
using Msg = std::pair<int, int>; // kind, code

constexpr auto kWait = 20s;

class MsgLog {
public:
    static void Callback(int kind, int code, void* user) { static_cast<MsgLog*>(user)->Add(kind, code); }

    void Add(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_msgs.emplace_back(kind, code);
        m_cond.notify_all();
    }
    bool WaitCount(size_t count, std::chrono::milliseconds timeout = kWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, timeout, [&] { return m_msgs.size() >= count; });
    }
    std::vector<Msg> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_msgs;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_msgs.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Msg> m_msgs;
};

// A record the session handed to its kind.
struct Rec {
    uint32_t word8 = 0;
    uint32_t word12 = 0;
    std::vector<uint8_t> data;
};

// Collects records from the worker thread.
class RecLog {
public:
    void Add(const uint8_t* words, const uint8_t* data, size_t length)
    {
        Rec r;
        std::memcpy(&r.word8, words, 4);
        std::memcpy(&r.word12, words + 4, 4);
        r.data.assign(data, data + length);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_recs.push_back(std::move(r));
        m_cond.notify_all();
    }
    bool WaitCount(size_t count, std::chrono::milliseconds timeout = kWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, timeout, [&] { return m_recs.size() >= count; });
    }
    std::vector<Rec> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_recs;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Rec> m_recs;
};

inline bool ConnectionsAtLeast(sim::DataListener& data, size_t n)
{
    return data.WaitFor([n](const std::vector<sim::DataConnection>& c) { return c.size() >= n; });
}

inline bool AllFinished(sim::DataListener& data, size_t n)
{
    return data.WaitFor([n](const std::vector<sim::DataConnection>& c) {
        if (c.size() < n)
            return false;
        for (const auto& one : c)
            if (!one.finished)
                return false;
        return true;
    });
}

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.Start()); }

    sim::DirectoryServer& Dir() { return m_sim.Directory(); }
    sim::DataListener& Data() { return m_sim.Data(); }
    uint16_t DirPort() { return m_sim.DirectoryPort(); }

    // Moves the clock count periods while nothing is received: each period
    // brings one more keep-alive on the first connection.
    void ExpectKeepAlives(platform::ScopedManualTicks& ticks, uint32_t periodMs, int count)
    {
        auto keepAlives = [&] { return Data().Connections().at(0).keepAlives; };
        for (int i = 0; i < count; ++i) {
            const int before = keepAlives();
            ticks.Advance(periodMs);
            ASSERT_TRUE(Eventually([&] { return keepAlives() > before; })) << "keep-alive " << i;
        }
    }

    // beforeMs is what is left of the 60 s since the last received byte: one
    // millisecond short of them nothing happens; at them the session reports
    // (1, 110) and closes its connection.
    void ExpectLostAtSixtySeconds(platform::ScopedManualTicks& ticks, uint32_t beforeMs)
    {
        ticks.Advance(beforeMs - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(m_msgs.Count(), 0u);
        ticks.Advance(1);
        ASSERT_TRUE(m_msgs.WaitCount(1));
        EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, kSessionCodeLost}}));
        ASSERT_TRUE(AllFinished(Data(), 1));
        EXPECT_TRUE(Data().Connections()[0].closedByClient);
    }

    sim::PlatformSim m_sim;
    MsgLog m_msgs;
};

} // namespace session_test
