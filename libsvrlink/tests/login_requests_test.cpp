// The standalone requests of the login object: check-login, check-online and
// free-preset, and the login state the other sessions read.
#include "base/login_records.h"
#include "base/md5_digest.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/tests/login_fixture.h"

#include <cstring>

namespace login_test {
namespace {

using LoginRequests = LoginFixture;

// Copies the matching requests in the order the server logged them, so index 0 belongs to a test's
// first call and index 1 to its second.
std::vector<sim::RequestRecord> Of(sim::DirectoryServer& dir, uint8_t type, uint16_t command)
{
    std::vector<sim::RequestRecord> out;
    for (const auto& r : dir.Requests())
        if (r.type == type && r.command == command)
            out.push_back(r);
    return out;
}

TEST_F(LoginRequests, CheckLoginSendsTheLoginPayloadOverTcp)
{
    Dir().SetCheckLoginResult(0);
    EXPECT_EQ(m_login.CheckLogin("carol", "pw1", "127.0.0.1", Port()), 0);
    // The server's result comes back unchanged, here 6. The empty password is still sent as a
    // digest, that of the empty text.
    Dir().SetCheckLoginResult(6);
    EXPECT_EQ(m_login.CheckLogin("carol", "", "127.0.0.1", Port()), 6);

    const auto sent = Of(Dir(), kNetTypeLogin, kLoginCmdCheckLogin);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) {
        EXPECT_EQ(r.channel, sim::RequestRecord::Tcp);
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.session, "");
        ASSERT_EQ(r.payload.size(), sizeof(_tagLoginData));
        // The version text has 15 characters; comparing 16 bytes also checks the terminator after
        // it.
        EXPECT_EQ(std::memcmp(r.payload.data(), "V3.0.1.2 120109\0", 16), 0);
        EXPECT_EQ(r.user, "carol");
        EXPECT_EQ(r.first, "");
        EXPECT_EQ(r.mode, 1u);
        EXPECT_EQ(r.serverKind2, 0u);
    }
    EXPECT_EQ(sent[0].password, CMd5Digest("pw1").HexText());
    EXPECT_EQ(sent[1].password, CMd5Digest("").HexText());
}

TEST_F(LoginRequests, CheckOnlineCarriesTheTextCut)
{
    Dir().SetCheckOnlineResult(3);
    const std::string text(50, 't');
    EXPECT_EQ(m_login.CheckOnline(text.c_str(), "127.0.0.1", Port()), 3);
    const auto sent = Of(Dir(), kNetTypeLogin, kLoginCmdCheckOnline);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].payload.size(), sizeof(_tagCheckOnline));
    // Of the 50 characters 39 arrive. Building the string from a char pointer stops at the first
    // zero byte, so this also needs the terminator to be in the payload.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data())), text.substr(0, 39));
}

TEST_F(LoginRequests, FreePresetAnswersTheValueOnlyOnSuccess)
{
    Dir().SetFreePresetAnswer(0, 77);
    uint32_t out = 0;
    EXPECT_EQ(m_login.FreePresetGet("DEV-1", 5, "127.0.0.1", Port(), &out), 0);
    EXPECT_EQ(out, 77u);
    Dir().SetFreePresetAnswer(4, 99);
    // A marker value: the refused answer carries 99, and neither that nor a zero may overwrite the
    // caller's variable.
    out = 1234;
    EXPECT_EQ(m_login.FreePresetGet("DEV-1", 5, "127.0.0.1", Port(), &out), 4);
    EXPECT_EQ(out, 1234u);

    const auto sent = Of(Dir(), kNetTypeStatus, kStatusCmdFreePreset);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].channel, sim::RequestRecord::Udp);
    EXPECT_EQ(sent[0].session, "");
    ASSERT_EQ(sent[0].payload.size(), sizeof(_tagFreePreset));
    _tagFreePreset payload{};
    std::memcpy(&payload, sent[0].payload.data(), sizeof(payload));
    EXPECT_STREQ(payload.szDevIDNO, "DEV-1");
    EXPECT_EQ(payload.uiValue, 5u);
    // The login's sequence counter advances with each.
    EXPECT_EQ(sent[1].sequence, static_cast<uint16_t>(sent[0].sequence + 1));
}

TEST_F(LoginRequests, FailedExchangesReturn1)
{
    // A port nobody listens on: the TCP connect is refused.
    sim::PlatformSim other;
    // Starting and stopping a simulator yields a port number that was free a moment ago and now
    // has no listener.
    ASSERT_TRUE(other.Start());
    const uint16_t closed = other.DirectoryPort();
    other.Stop();
    EXPECT_EQ(m_login.CheckLogin("u", "p", "127.0.0.1", closed), 1);
    EXPECT_EQ(m_login.CheckOnline("t", "127.0.0.1", closed), 1);
    // A null server address has to give the same 1 as a refused connection, here with a port that
    // does listen.
    EXPECT_EQ(m_login.CheckOnline("t", nullptr, Port()), 1);
}

TEST(LoginState, ReadsTheProcessWideLogin)
{
    // These first checks need a process in which no earlier test has left a server address in the
    // CIDirLogin instance.
    EXPECT_EQ(LoginServerKind(), 0u);
    EXPECT_EQ(LoginCurrentServer().host, "");
    CIDirLogin::GetInstance()->SetUserSvrInfo("127.0.0.1", 6605);
    const LoginServer server = LoginCurrentServer();
    EXPECT_EQ(server.host, "127.0.0.1");
    EXPECT_EQ(server.port, 6605);
    // SetUserSvrInfo sets only the address. No login has run, so there is no session yet.
    EXPECT_EQ(server.session, "");
    CIDirLogin::DeleteInstance();
    // After the instance is deleted the readers must fall back to an empty server instead of using
    // the old object.
    EXPECT_EQ(LoginCurrentServer().host, "");
    CIDirLogin::DeleteInstance();
}

} // namespace
} // namespace login_test
