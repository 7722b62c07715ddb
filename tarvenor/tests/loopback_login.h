#pragma once
// A logged-in server library against an in-process platform-sim, for the
// tests of the program's classes that talk to the server; the test's thread
// is the main thread and delivers window messages by dispatching them.
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace loopback_login {

class LoginCodes {
public:
    static void Callback(int code, void* user)
    {
        auto* self = static_cast<LoginCodes*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_codes.push_back(code);
        self->m_changed.notify_all();
    }
    // The first login message, or -1 when none came in time.
    int WaitFirst()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return !m_codes.empty(); });
        return m_codes.empty() ? -1 : m_codes.front();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
};

// Dispatches window messages until pred holds; false after 20 s.
template <class Pred>
bool DispatchUntil(Pred pred)
{
    return Eventually([&] {
        wnd::DispatchPendingMessages();
        return pred();
    });
}

class LoopbackLoginTest : public ::testing::Test {
protected:
    explicit LoopbackLoginTest(int vehicles) : sim(sim::SimOptions{.vehicles = vehicles}) {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        sim.Subs().SetPushInterval(0); // no running-state pushes
        ASSERT_EQ(SVRLINK_Initialize(0), 0);
        ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &LoginCodes::Callback), 0);
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
        ASSERT_EQ(codes.WaitFirst(), 0);
    }
    void TearDown() override
    {
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_UnInitialize();
        wnd::DispatchPendingMessages();
    }

    sim::PlatformSim sim;
    LoginCodes codes;
};

} // namespace loopback_login
