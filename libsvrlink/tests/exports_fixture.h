/*
 * Runs the simulator and the library in one process for a test: SetUp starts the simulator first,
 * then the library, and registers a Codes object for login messages. Codes arrive through a static
 * callback, are stored under a lock and wake whoever sits in WaitCount. Login builds on this by
 * noting how many codes there are, calling the export and waiting for one more. Effects that show
 * up on the simulator's side have no such signal and are polled with Eventually.
 */
#pragma once
// The library started through its exports against an in-process platform
// simulator, with the login messages collected for the assertions.
#include "base/login_records.h"
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/svrlink.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace exports_test {

using namespace std::chrono_literals;

constexpr auto kWait = 20s;

// The predicate is tested before the clock, so it runs at least once even with a zero timeout. It
// is called without a lock and must do its own locking.
template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds timeout = kWait)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class Codes {
public:
    static void Callback(int code, void* user) { static_cast<Codes*>(user)->Add(code); }

    void Add(int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_codes.push_back(code);
        m_cond.notify_all();
    }
    bool WaitCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Codes that arrived before the call count too, so a message that comes early is not
        // missed. The result is false after kWait.
        return m_cond.wait_for(lock, kWait, [&] { return m_codes.size() >= count; });
    }
    std::vector<int> Get()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_codes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<int> m_codes;
};

// count device ids of 32 bytes each, as the exports take them.
inline std::vector<char> Ids(const std::vector<std::string>& ids)
{
    // Ids longer than 31 bytes are cut, which leaves a zero at the end of each slot. "10001" fills
    // bytes 0 to 4 of its slot, and the next id starts at byte 32.
    std::vector<char> block(ids.size() * 32, '\0');
    for (size_t i = 0; i < ids.size(); ++i)
        std::memcpy(block.data() + i * 32, ids[i].data(), std::min<size_t>(ids[i].size(), 31));
    return block;
}

class ExportsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.Subs().SetPushInterval(0);
        CIDirLogin::SetAnswerWaitMs(2000);
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &Codes::Callback), 0);
    }
    void TearDown() override
    {
        // Stops the library while sim and codes, which it may still use, are alive; the members
        // are destroyed after TearDown.
        SVRLINK_UnInitialize();
        CIDirLogin::SetAnswerWaitMs(0);
    }

    size_t Logouts() { return sim.Directory().Count(kNetTypeLogin, kLoginCmdLogout); }

    // Logs in through the exports and waits for message 0.
    void Login()
    {
        // Counting from the present size makes a second login in the same test wait for its own
        // message.
        const size_t before = codes.Get().size();
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(codes.WaitCount(before + 1));
        ASSERT_EQ(codes.Get().back(), kLoginMsgSuccess);
    }

    sim::PlatformSim sim{sim::SimOptions{.vehicles = 2}};
    Codes codes;
};

} // namespace exports_test
