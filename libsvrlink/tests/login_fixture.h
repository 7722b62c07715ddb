#pragma once
// A directory login against an in-process platform simulator, with the
// login messages collected for the assertions.
#include "testsupport/eventually.h"
#include "base/login_records.h"
#include "libsvrlink/login/dir_login.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace login_test {

using namespace std::chrono_literals;

constexpr auto kWait = 20s;

class MsgRecorder {
public:
    static void Callback(int code, void* user) { static_cast<MsgRecorder*>(user)->Add(code); }

    void Add(int code)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_codes.push_back(code);
        m_cond.notify_all();
    }
    // True once at least count messages arrived.
    bool WaitCount(size_t count, std::chrono::milliseconds timeout = kWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, timeout, [&] { return m_codes.size() >= count; });
    }
    std::vector<int> Codes()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_codes;
    }
    int Last()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_codes.empty() ? -1 : m_codes.back();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_codes.clear();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<int> m_codes;
};

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        // Short enough for the tests of unanswered requests, long enough for a loaded machine.
        CIDirLogin::SetAnswerWaitMs(1000);
        m_login.SetLoginMsgCB(&m_msgs, &MsgRecorder::Callback);
    }
    void TearDown() override
    {
        m_login.Logout();
        CIDirLogin::SetAnswerWaitMs(0);
    }

    sim::DirectoryServer& Dir() { return m_sim.Directory(); }
    uint16_t Port() { return m_sim.DirectoryPort(); }
    // Valid login-link datagrams of this command in the server's request log.
    int Sent(uint16_t command) { return static_cast<int>(Dir().Count(kNetTypeLogin, command)); }

    int StartLogin(const char* user = "alice", const char* password = "secret", uint32_t mode = 1)
    {
        return m_login.LoginDirSvr("127.0.0.1", Port(), "", user, password, mode);
    }
    // Starts a login and waits for its first message, which must be 0.
    void LoginOk()
    {
        const size_t before = m_msgs.Codes().size();
        ASSERT_EQ(StartLogin(), 0);
        ASSERT_TRUE(m_msgs.WaitCount(before + 1));
        ASSERT_EQ(m_msgs.Last(), kLoginMsgSuccess);
    }

    sim::PlatformSim m_sim;
    MsgRecorder m_msgs;
    CIDirLogin m_login;
};

} // namespace login_test
