#pragma once
// Fixture of the send, parameter-file, device-request and upload tests: the
// in-process platform simulator with a real directory login, so the
// sessions take the login's server, port and session text.
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/tests/session_fixture.h"

namespace transfer_test {

using namespace session_test;

class TransferFixture : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        CIDirLogin* login = CIDirLogin::GetInstance();
        ASSERT_EQ(login->LoginDirSvr("127.0.0.1", DirPort(), "", "alice", "secret", 1), 0);
        ASSERT_TRUE(Eventually([&] {
            const LoginServer current = LoginCurrentServer();
            return login->IsLoggedIn() && current.port == DirPort() && !current.session.empty() &&
                   current.session == Dir().LastSession();
        }));
        m_session = Dir().LastSession();
        Dir().ClearRequests();
    }
    void TearDown() override
    {
        CIDirLogin::GetInstance()->Logout();
        SvrlinkSetRetryCount(2);
    }

    std::string m_session;
};

} // namespace transfer_test
