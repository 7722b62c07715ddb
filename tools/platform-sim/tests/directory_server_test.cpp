// The directory server over real loopback sockets, driven by a tiny raw
// client written here.
#include "base/login_records.h"
#include "base/net_head.h"
#include "base/status_records.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/tests/udp_test_client.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using namespace std::chrono_literals;
using sim_test::Datagram;
using sim_test::Request;
using sim_test::UdpClient;

// An upper limit that is used up just when a reply fails to come, so it can be generous without
// slowing a passing run.
constexpr int kReplyWaitMs = 10000;
// Spent in full wherever silence is expected, hence short. Shortening it further raises the chance
// that a late, unwanted reply goes unnoticed.
constexpr int kNoReplyWaitMs = 400;

// The digest field of password "a".
constexpr const char* kDigestOfA = "0c9669ec677a29edba9daea8a68227df";

// Builds the login payload that is shared by the UDP login and the TCP check-login. The digest is
// sent as given, so tests can pass wrong or empty ones.
_tagLoginData LoginData(const std::string& user, const std::string& digest)
{
    _tagLoginData login{};
    // Copies the version together with its terminator; sizeof gives that length because the
    // constant is an array, and a pointer would break it.
    std::memcpy(login.szVersion, kLoginClientVersion, sizeof(kLoginClientVersion));
    // The record starts zeroed and the last byte is left alone, so the text stays terminated; a
    // longer name is cut.
    std::strncpy(login.szUser, user.c_str(), sizeof(login.szUser) - 1);
    std::strncpy(login.szPassword, digest.c_str(), sizeof(login.szPassword) - 1);
    login.uiMode = 1;
    return login;
}

std::vector<uint8_t> LoginRequest(const std::string& user, uint16_t sequence = 1,
                                  const std::string& digest = kDigestOfA)
{
    const _tagLoginData login = LoginData(user, digest);
    return Request(kNetTypeLogin, kLoginCmdLogin, &login, sizeof(login), sequence);
}

// One TCP exchange: send the request, read one whole reply (header and the
// payload its length announces). nullopt when the server closes or is silent.
std::optional<std::vector<uint8_t>> TcpExchange(uint16_t port, const std::vector<uint8_t>& request,
                                                int ms = kReplyWaitMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    std::optional<std::vector<uint8_t>> result;
    // A send that takes just part of the request counts as a failure. MSG_NOSIGNAL keeps a link
    // closed by the server from killing the test process with SIGPIPE.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::vector<uint8_t> reply;
        // The target starts as the header and is raised to the announced length once the header is
        // in.
        size_t want = kNetHeadSize;
        while (reply.size() < want) {
            // The time limit applies to each read, not to the whole exchange, so a reply in many
            // pieces may take longer than ms in total.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0)
                break;
            uint8_t buffer[1460];
            // Reading no more than is still wanted makes the buffer stop exactly at the header's
            // end. The equality check below depends on that; a larger read could jump past it and
            // the length would not be picked up.
            const ssize_t got = ::recv(fd, buffer, std::min(sizeof(buffer), want - reply.size()), 0);
            if (got <= 0)
                break;
            reply.insert(reply.end(), buffer, buffer + got);
            if (reply.size() == kNetHeadSize) {
                _tagNetHead head{};
                NetHeadRead(reply.data(), reply.size(), head);
                // The announced length includes the header, so a reply without payload ends the
                // loop at once.
                want = head.uiLength;
            }
        }
        // Rejects a reply that broke off halfway, where want is still larger, and one whose header
        // announces less than its own size, where want is smaller.
        if (reply.size() >= kNetHeadSize && reply.size() == want)
            result = reply;
    }
    ::close(fd);
    return result;
}

std::string Text(const uint8_t* p, size_t size)
{
    // The search for the terminator is bounded by the field size, so a field filled to its last
    // byte is read without running into the next one.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

class DirectoryServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::SimOptions options;
        // Three vehicles make the ids 10001 to 10003 known to the fleet; the status poll test
        // relies on these and on 99999 being unknown.
        options.vehicles = 3;
        m_sim = std::make_unique<sim::PlatformSim>(options);
        ASSERT_TRUE(m_sim->Start());
        m_port = m_sim->DirectoryPort();
        ASSERT_NE(m_port, 0);
    }

    sim::DirectoryServer& Dir() { return m_sim->Directory(); }

    // Logs in as user and returns the answer.
    Datagram Login(UdpClient& client, const std::string& user, uint16_t sequence = 1,
                   const std::string& digest = kDigestOfA)
    {
        // The next datagram on the socket is taken as the answer, so a test must have received
        // earlier replies before it calls this. EXPECT is used because ASSERT cannot leave a
        // function that returns a value; silence yields an empty Datagram.
        client.Send(LoginRequest(user, sequence, digest), m_port);
        auto answer = client.Receive();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Datagram{});
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    uint16_t m_port = 0;
};

TEST_F(DirectoryServerTest, UdpAndTcpShareOnePort)
{
    EXPECT_NE(m_sim->DataPort(), 0);
    // TCP answers on the directory port too.
    _tagCheckOnline online{};
    std::strcpy(online.szText, "someone");
    // The same port number serves the UDP clients in the other tests, which is what makes it
    // shared.
    auto reply = TcpExchange(m_port, Request(kNetTypeLogin, kLoginCmdCheckOnline, &online, sizeof(online)));
    ASSERT_TRUE(reply.has_value());
}

TEST_F(DirectoryServerTest, LoginOutcomeTable)
{
    // The scripted byte must reach the reply's result field unchanged. Outcome 0 stands first
    // because the checks after the loop use index 0 as the one successful login.
    const uint8_t outcomes[] = {0, 1, 2, 4, 6, 9, 77};
    for (uint8_t result : outcomes) {
        sim::LoginOutcome o;
        o.result = result;
        Dir().SetLoginOutcomeFor("user" + std::to_string(result), o);
    }
    UdpClient client;
    uint16_t sequence = 10;
    std::vector<std::string> sessions;
    for (uint8_t result : outcomes) {
        SCOPED_TRACE(static_cast<int>(result));
        // Sequence numbers run from 11 to 17, so an answer that repeated an earlier number would
        // be noticed.
        const Datagram answer = Login(client, "user" + std::to_string(result), ++sequence);
        ASSERT_EQ(answer.bytes.size(), sizeof(_tagLoginRet));
        const _tagNetHead head = answer.Head();
        EXPECT_TRUE(NetHeadIsValid(head, answer.bytes.size()));
        // A login is answered with the request's command plus one.
        EXPECT_TRUE(NetHeadMatch(head, kNetTypeLogin, kLoginCmdLogin + 1));
        EXPECT_EQ(head.ucResult, result);
        EXPECT_EQ(head.usSequence, sequence);
        EXPECT_EQ(answer.fromPort, m_port);
        const std::string session = Text(answer.bytes.data() + 52, 44);
        EXPECT_FALSE(session.empty());
        sessions.push_back(session);
    }
    // A fresh session text per login.
    EXPECT_NE(sessions[0], sessions[1]);
    // Refused logins are counted too, one for each of the seven outcomes.
    EXPECT_EQ(Dir().Logins(), 7);
    // The last session stays that of outcome 0: the six refused logins after it got session texts
    // of their own but did not replace it.
    EXPECT_EQ(Dir().LastSession(), sessions[0]);

    // The login fields are decoded into the log.
    const auto requests = Dir().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].user, "user0");
    EXPECT_EQ(requests[0].version, kLoginClientVersion);
    EXPECT_EQ(requests[0].password, "0c9669ec677a29edba9daea8a68227df");
    EXPECT_EQ(requests[0].mode, 1u);
    EXPECT_EQ(requests[0].senderPort, client.Port());
}

TEST_F(DirectoryServerTest, QueuedOutcomesComeFirstThenUserThenGlobal)
{
    sim::LoginOutcome refused;
    refused.result = 2;
    sim::LoginOutcome userRule;
    userRule.result = 6;
    sim::LoginOutcome global;
    global.result = 9;
    global.session = "FIXEDSESSION";
    global.serverKind = 2;
    Dir().SetLoginOutcome(global);
    Dir().SetLoginOutcomeFor("alice", userRule);
    // Two entries, used up by one login each. Alice therefore gets 2, then 0 from the default
    // outcome, and with the queue empty her own rule gives 6. Bob has no rule and falls through to
    // the global 9.
    Dir().QueueLoginOutcomes({refused, sim::LoginOutcome{}});

    UdpClient client;
    EXPECT_EQ(Login(client, "alice").Head().ucResult, 2);
    EXPECT_EQ(Login(client, "alice").Head().ucResult, 0);
    EXPECT_EQ(Login(client, "alice").Head().ucResult, 6);
    const Datagram last = Login(client, "bob");
    EXPECT_EQ(last.Head().ucResult, 9);
    EXPECT_EQ(Text(last.bytes.data() + 52, 44), "FIXEDSESSION");
    uint16_t kind = 0;
    // Copied out with memcpy, as the two bytes lie at a plain offset in a byte buffer.
    std::memcpy(&kind, last.bytes.data() + 292, 2);
    EXPECT_EQ(kind, 2);
    // With her rule gone Alice drops to the global outcome, not back to a default login.
    Dir().ClearLoginOutcomeFor("alice");
    EXPECT_EQ(Login(client, "alice").Head().ucResult, 9);
}

TEST_F(DirectoryServerTest, UsersLogInOnlyWithTheirOwnPasswords)
{
    // Digests as the client sends them: MD5 hex text, empty for no password.
    const std::string demo = "fe01ce2a7fbac8fafaed7c982a04e229";     // "demo"
    const std::string secret = "5eb65d433a752f20d1da4eb86c784c8a";   // "secret"
    // Passwords are set as plain text while the client sends digests, so the server has to compare
    // in digest form.
    Dir().SetUserPassword("alice", "secret");
    Dir().SetUserPassword("nopw", "");
    // Both comparisons respect case: the digest in capitals is refused, and "Demo" is a different
    // name from "demo". The user "demo" has not been added here, so the server starts out knowing
    // it.
    const struct {
        const char* user;
        std::string digest;
        uint8_t result;
    } cases[] = {
        {"demo", demo, 0},
        {"demo", secret, kLoginOutcomeWrongPassword},
        {"demo", "", kLoginOutcomeWrongPassword},
        {"demo", "FEF19BB75F0B0FA01EE56F7DF47E9BB7", kLoginOutcomeWrongPassword},
        {"Demo", secret, 0},                  // not a user: let in by default
        {"alice", secret, 0},
        {"alice", demo, kLoginOutcomeWrongPassword},
        {"nopw", "", 0},
        {"nopw", kDigestOfA, kLoginOutcomeWrongPassword},
    };
    UdpClient client;
    uint16_t sequence = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.digest);
        EXPECT_EQ(Login(client, c.user, ++sequence, c.digest).Head().ucResult, c.result);
    }

    // As the demo runs it: names it does not know are refused; a removed
    // user is unknown; a new password replaces the old one.
    Dir().SetAcceptUnknownUsers(false);
    // The same name got in above with a digest that did not matter; with unknown users refused, it
    // now fails for the name and not for the password.
    EXPECT_EQ(Login(client, "Demo", ++sequence, demo).Head().ucResult, kLoginOutcomeNoSuchUser);
    Dir().RemoveUser("alice");
    EXPECT_EQ(Login(client, "alice", ++sequence, secret).Head().ucResult, kLoginOutcomeNoSuchUser);
    Dir().SetUserPassword("demo", "secret");
    EXPECT_EQ(Login(client, "demo", ++sequence, demo).Head().ucResult, kLoginOutcomeWrongPassword);
    EXPECT_EQ(Login(client, "demo", ++sequence, secret).Head().ucResult, 0);

    // A scripted outcome for the user still comes first.
    sim::LoginOutcome disabled;
    disabled.result = 6;
    // The digest sent next is the right one, so the 6 can come from nowhere but the script.
    Dir().SetLoginOutcomeFor("demo", disabled);
    EXPECT_EQ(Login(client, "demo", ++sequence, secret).Head().ucResult, 6);

    // Check-login answers by the same users unless a result is scripted.
    for (const auto& [digest, result] : {std::pair{secret, uint8_t{0}}, std::pair{demo, kLoginOutcomeWrongPassword}}) {
        // The password of "demo" is "secret" by now, so that digest passes and the old one fails.
        // The login outcome 6 scripted above is still set, yet it does not affect check-login.
        const _tagLoginData login = LoginData("demo", digest);
        auto reply = TcpExchange(m_port, Request(kNetTypeLogin, kLoginCmdCheckLogin, &login, sizeof(login)));
        ASSERT_TRUE(reply.has_value());
        _tagNetHead head{};
        NetHeadRead(reply->data(), reply->size(), head);
        EXPECT_EQ(head.ucResult, result);
    }
}

TEST_F(DirectoryServerTest, RedirectAnswerLayout)
{
    Dir().SetLoginOutcome(sim::DirectoryServer::Redirect("host.one", "127.0.0.9", "10.0.0.3", 7001, 2));
    UdpClient client;
    const Datagram answer = Login(client, "anyone");
    // The fixed layout, counted from the start of the datagram: session at 52, three texts at 96,
    // 224 and 256 that end at 288, port at 290, kind at 292, end at 294. A changed field size
    // would move what follows.
    ASSERT_EQ(answer.bytes.size(), 294u);
    const uint8_t* b = answer.bytes.data();
    EXPECT_EQ(answer.Head().ucResult, 8);
    EXPECT_FALSE(Text(b + 52, 44).empty());
    EXPECT_EQ(Text(b + 96, 128), "host.one");
    EXPECT_EQ(Text(b + 96 + 128, 32), "127.0.0.9");
    EXPECT_EQ(Text(b + 96 + 160, 32), "10.0.0.3");
    uint16_t port = 0;
    uint16_t kind = 0;
    std::memcpy(&port, b + 290, 2);
    std::memcpy(&kind, b + 292, 2);
    EXPECT_EQ(port, 7001);
    EXPECT_EQ(kind, 2);
    // A redirect names no logged-in client.
    sockaddr_in address{};
    // The redirected client is not remembered as logged in, which leaves a notice without a
    // receiver, so SendNotice returns false.
    EXPECT_FALSE(Dir().LastClient(address));
    EXPECT_FALSE(Dir().SendNotice(13));
}

TEST_F(DirectoryServerTest, HeartbeatEchoedLogoutCounted)
{
    UdpClient client;
    ASSERT_EQ(Login(client, "u").Head().ucResult, 0);
    const std::string session = Dir().LastSession();
    // A heartbeat comes back with its own command, not with the command plus one as a login does,
    // and without payload.
    client.Send(Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0, 42, session.c_str()), m_port);
    auto echo = client.Receive();
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->bytes.size(), kNetHeadSize);
    EXPECT_TRUE(NetHeadMatch(echo->Head(), kNetTypeLogin, kLoginCmdHeartbeat));
    EXPECT_EQ(echo->Head().usSequence, 42);
    EXPECT_EQ(echo->Head().uiLength, kNetHeadSize);
    EXPECT_EQ(Dir().Heartbeats(), 1);

    client.Send(Request(kNetTypeLogin, kLoginCmdLogout, nullptr, 0, 43, session.c_str()), m_port);
    client.Send(Request(kNetTypeLogin, kLoginCmdLogout, nullptr, 0, 44, session.c_str()), m_port);
    // Waiting for sequence 44, the later of the two, makes sure both logouts are counted before
    // the total is read.
    ASSERT_TRUE(Dir().WaitFor([](const sim::RequestRecord& r) { return r.command == kLoginCmdLogout && r.sequence == 44; }));
    EXPECT_EQ(Dir().Logouts(), 2);
    // Logouts get no answer, so nothing may be left on the socket once the heartbeat echo has been
    // read.
    EXPECT_FALSE(client.Receive(kNoReplyWaitMs).has_value());
    const auto requests = Dir().Requests();
    EXPECT_EQ(requests.back().session, session);
}

TEST_F(DirectoryServerTest, NoticesGoToTheLoggedInClientAndAnswersAreRecorded)
{
    UdpClient client;
    ASSERT_EQ(Login(client, "u").Head().ucResult, 0);
    const std::string session = Dir().LastSession();
    int answers = 0;
    // One notice is sent per round, and its answer is seen by the server before the next, so a
    // failure can be tied to a single notice.
    for (uint16_t notice : {kLoginNoticeRelogin, kLoginNoticeLogout7, kLoginNoticeLogout11, kLoginNoticeDeviceChange,
                            kLoginNoticeLogout15, kLoginNoticeLogout17}) {
        SCOPED_TRACE(notice);
        ASSERT_TRUE(Dir().SendNotice(notice));
        auto got = client.Receive();
        ASSERT_TRUE(got.has_value());
        const _tagNetHead head = got->Head();
        EXPECT_TRUE(NetHeadIsValid(head, got->bytes.size()));
        EXPECT_EQ(head.ucType, kNetTypeLogin);
        EXPECT_EQ(head.usCommand, notice);
        // The notice carries the session in its header, at byte 12, and it must be the one handed
        // out at this client's login.
        EXPECT_EQ(Text(got->bytes.data() + 12, 32), session);
        EXPECT_EQ(got->fromPort, m_port);
        if (notice == kLoginNoticeRelogin)
            continue;   // notice 6 is not answered
        // Answer as the client does: the header with command + 1.
        _tagNetHead reply = head;
        // The header is otherwise returned as received, so session and sequence go back unchanged;
        // the length is set to the bare header because no payload follows.
        reply.usCommand = static_cast<uint16_t>(notice + 1);
        reply.uiLength = kNetHeadSize;
        std::vector<uint8_t> bytes(kNetHeadSize);
        std::memcpy(bytes.data(), &reply, sizeof(reply));
        client.Send(bytes, m_port);
        ++answers;
        // The server must have logged this answer before the next round, otherwise the total below
        // could be read too early.
        EXPECT_TRUE(Dir().WaitForCommand(kNetTypeLogin, static_cast<uint16_t>(notice + 1)));
    }
    // Six notices were sent and the relogin notice was skipped, so five answers are expected.
    EXPECT_EQ(Dir().NoticeAnswers(), answers);
    // No reply to an answer.
    EXPECT_FALSE(client.Receive(kNoReplyWaitMs).has_value());
}

TEST_F(DirectoryServerTest, AddressRequestsAnswerTheDataListener)
{
    UdpClient client;
    _tagAddressReq request{};
    request.uiKind = 2;
    // Both commands must give the same kind of answer, each under its own command plus one.
    for (uint16_t command : {kDataCmdAddress, kDataCmdQueryAddress}) {
        SCOPED_TRACE(command);
        client.Send(Request(kNetTypeData, command, &request, sizeof(request), 0, "S"), m_port);
        auto answer = client.Receive();
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->bytes.size(), kNetHeadSize + sizeof(_tagAddressRet));
        EXPECT_TRUE(NetHeadMatch(answer->Head(), kNetTypeData, static_cast<uint16_t>(command + 1)));
        EXPECT_EQ(answer->Head().ucResult, 0);
        const uint8_t* payload = answer->bytes.data() + kNetHeadSize;
        // Within the payload the host text starts at 4, the two address texts at 132 and 164, and
        // the port lies at 198. By default the host text is empty and the first address is
        // loopback.
        EXPECT_EQ(Text(payload + 4 + 128, 32), "127.0.0.1");
        EXPECT_EQ(Text(payload + 4, 128), "");
        uint16_t port = 0;
        std::memcpy(&port, payload + 198, 2);
        EXPECT_EQ(port, m_sim->DataPort());
    }

    // From here on the given values replace the data listener's own address, and the port no
    // longer follows DataPort.
    Dir().SetAddressAnswer("far.host", "10.1.1.1", "10.2.2.2", 6001);
    client.Send(Request(kNetTypeData, kDataCmdAddress, &request, sizeof(request)), m_port);
    auto moved = client.Receive();
    ASSERT_TRUE(moved.has_value());
    ASSERT_EQ(moved->bytes.size(), kNetHeadSize + 204);
    EXPECT_EQ(Text(moved->bytes.data() + kNetHeadSize + 4, 128), "far.host");
    EXPECT_EQ(Text(moved->bytes.data() + kNetHeadSize + 164, 32), "10.2.2.2");
    uint16_t port = 0;
    std::memcpy(&port, moved->bytes.data() + kNetHeadSize + 198, 2);
    EXPECT_EQ(port, 6001);

    // The refusal takes precedence over the address set just above, and the reply shrinks to a
    // header with the result.
    Dir().SetAddressRefusal(26);
    client.Send(Request(kNetTypeData, kDataCmdQueryAddress, &request, sizeof(request)), m_port);
    auto refused = client.Receive();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Head().ucResult, 26);
    EXPECT_EQ(refused->bytes.size(), kNetHeadSize);
}

TEST_F(DirectoryServerTest, FreePresetAnswer)
{
    // The value 17 has to come back as the four payload bytes although the request carries 3, so
    // the answer is the scripted one and not an echo.
    Dir().SetFreePresetAnswer(0, 17);
    UdpClient client;
    _tagFreePreset request{};
    std::strcpy(request.szDevIDNO, "10001");
    request.uiValue = 3;
    client.Send(Request(kNetTypeStatus, kStatusCmdFreePreset, &request, sizeof(request), 5), m_port);
    auto answer = client.Receive();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(NetHeadMatch(answer->Head(), kNetTypeStatus, kStatusCmdFreePreset + 1));
    ASSERT_EQ(answer->bytes.size(), kNetHeadSize + 4);
    uint32_t value = 0;
    std::memcpy(&value, answer->bytes.data() + kNetHeadSize, 4);
    EXPECT_EQ(value, 17u);
}

TEST_F(DirectoryServerTest, MalformedDatagramsAreLoggedAndIgnored)
{
    UdpClient client;
    std::vector<uint8_t> wrongMark = Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0);
    // Spoils the first byte, so the mark at the start of the header is no longer recognised; the
    // rest remains a proper heartbeat.
    wrongMark[0] = 0x24;
    std::vector<uint8_t> wrongLength = Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0);
    // Byte 8 belongs to the announced length. With 60 there it no longer agrees with the size of
    // the datagram.
    wrongLength[8] = 60;
    const std::vector<uint8_t> shortOne(20, 0x23);
    // The header is valid, but three bytes are too few for a login record. It is sent last, so
    // that waiting for it shows the three before it have been handled.
    std::vector<uint8_t> shortLogin = Request(kNetTypeLogin, kLoginCmdLogin, "abc", 3);
    for (const auto& bytes : {wrongMark, wrongLength, shortOne, shortLogin})
        client.Send(bytes, m_port);
    ASSERT_TRUE(Dir().WaitFor([](const sim::RequestRecord& r) { return r.valid && r.command == kLoginCmdLogin; }));
    EXPECT_FALSE(client.Receive(kNoReplyWaitMs).has_value());
    const auto requests = Dir().Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].valid);
    EXPECT_FALSE(requests[1].valid);
    EXPECT_FALSE(requests[2].valid);
    // A datagram too short for a header is logged with its raw bytes as payload, so 20 bytes in
    // give 20 bytes here.
    EXPECT_EQ(requests[2].payload.size(), 20u);
    EXPECT_EQ(Dir().Logins(), 1);   // a whole header, too short a login: counted, not answered
    // Two of the ignored datagrams carried the heartbeat command; an invalid header keeps them out
    // of the counter.
    EXPECT_EQ(Dir().Heartbeats(), 0);

    // Still serving.
    client.Send(Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0), m_port);
    EXPECT_TRUE(client.Receive().has_value());
}

TEST_F(DirectoryServerTest, ForgedAndMalformedReplies)
{
    UdpClient client;
    const auto heartbeat = Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0, 7);

    // The count is used up by one reply: the first answer is well formed but comes from another
    // port, and the second comes from the directory port again.
    Dir().ForgeNextReplies(1);
    client.Send(heartbeat, m_port);
    auto forged = client.Receive();
    ASSERT_TRUE(forged.has_value());
    EXPECT_NE(forged->fromPort, m_port);
    EXPECT_TRUE(NetHeadMatch(forged->Head(), kNetTypeLogin, kLoginCmdHeartbeat));
    client.Send(heartbeat, m_port);
    auto genuine = client.Receive();
    ASSERT_TRUE(genuine.has_value());
    EXPECT_EQ(genuine->fromPort, m_port);

    // What the client's two header checks should say about each spoiled reply. The rows show their
    // division: a wrong length fails validity alone, a wrong command or type fails the match
    // alone, and a wrong mark fails both.
    struct Case {
        sim::Malform how;
        size_t size;
        bool valid;
        bool match;
    };
    const Case cases[] = {
        {sim::Malform::WrongMark, kNetHeadSize, false, false},
        {sim::Malform::WrongLength, kNetHeadSize, false, true},
        {sim::Malform::Truncated, 40, false, false},
        {sim::Malform::WrongCommand, kNetHeadSize, true, false},
        {sim::Malform::WrongType, kNetHeadSize, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        Dir().MalformNextReplies(c.how, 1);
        client.Send(heartbeat, m_port);
        auto spoiled = client.Receive();
        ASSERT_TRUE(spoiled.has_value());
        ASSERT_EQ(spoiled->bytes.size(), c.size);
        // The truncated reply has 40 bytes, too few to read a header from, so its two flags in the
        // table are not used.
        if (c.size < kNetHeadSize)
            continue;
        EXPECT_EQ(NetHeadIsValid(spoiled->Head(), spoiled->bytes.size()), c.valid);
        EXPECT_EQ(NetHeadMatch(spoiled->Head(), kNetTypeLogin, kLoginCmdHeartbeat), c.match);
    }
    // A reply split in two datagrams: the header announcing the whole length, then the rest.
    Dir().MalformNextReplies(sim::Malform::Split, 1);
    // An address request is used here because its reply has a payload to split off; a heartbeat's
    // reply is a bare header.
    _tagAddressReq request{};
    client.Send(Request(kNetTypeData, kDataCmdAddress, &request, sizeof(request)), m_port);
    auto headPart = client.Receive();
    auto rest = client.Receive();
    ASSERT_TRUE(headPart.has_value());
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(headPart->bytes.size(), kNetHeadSize);
    EXPECT_EQ(headPart->Head().uiLength, kNetHeadSize + sizeof(_tagAddressRet));
    EXPECT_EQ(rest->bytes.size(), sizeof(_tagAddressRet));

    // Forged notices come from another port.
    ASSERT_EQ(Login(client, "u").Head().ucResult, 0);
    // The login just before is needed, since a notice goes to the client that logged in last. The
    // second argument asks for the foreign port.
    ASSERT_TRUE(Dir().SendNotice(kLoginNoticeDeviceChange, true));
    auto notice = client.Receive();
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->fromPort, m_port);
    EXPECT_EQ(notice->Head().usCommand, kLoginNoticeDeviceChange);

    // The scripted forgeries and malformations have been used up by now, so an ordinary heartbeat
    // must again get a valid reply.
    client.Send(heartbeat, m_port);
    auto clean = client.Receive();
    ASSERT_TRUE(clean.has_value());
    EXPECT_TRUE(NetHeadIsValid(clean->Head(), clean->bytes.size()));
}

TEST_F(DirectoryServerTest, SilenceDropsAndDelay)
{
    UdpClient client;
    ASSERT_EQ(Login(client, "u").Head().ucResult, 0);
    const auto heartbeat = Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0, 1);

    Dir().SetSilent(true);
    client.Send(heartbeat, m_port);
    // Waiting until the server has logged the heartbeat proves that the silence that follows is
    // its choice, and not a datagram still under way.
    ASSERT_TRUE(Dir().WaitFor([](const sim::RequestRecord& r) { return r.command == kLoginCmdHeartbeat; }));
    EXPECT_FALSE(client.Receive(kNoReplyWaitMs).has_value());
    EXPECT_EQ(Dir().Heartbeats(), 1);   // heard, not answered
    // TCP is silent too.
    _tagCheckOnline online{};
    EXPECT_FALSE(TcpExchange(m_port, Request(kNetTypeLogin, kLoginCmdCheckOnline, &online, sizeof(online)),
                             kNoReplyWaitMs)
                     .has_value());
    Dir().SetSilent(false);
    client.Send(heartbeat, m_port);
    EXPECT_TRUE(client.Receive().has_value());

    // Clears the heartbeats logged so far, so that the size check below counts what follows.
    Dir().ClearRequests();
    // Dropped datagrams do not reach the log either: three are sent, and one request remains. The
    // third has sequence 3 so that its reply cannot be mistaken for one to the first two.
    Dir().DropNextDatagrams(2);
    client.Send(heartbeat, m_port);
    client.Send(heartbeat, m_port);
    client.Send(Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0, 3), m_port);
    auto third = client.Receive();
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->Head().usSequence, 3);
    EXPECT_EQ(Dir().Requests().size(), 1u);

    // What is checked is that a delayed reply still arrives and belongs to sequence 4; the delay
    // itself is not measured. The client's wait has to be longer than it.
    Dir().SetReplyDelay(300ms);
    client.Send(Request(kNetTypeLogin, kLoginCmdHeartbeat, nullptr, 0, 4), m_port);
    auto late = client.Receive();
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->Head().usSequence, 4);
}

TEST_F(DirectoryServerTest, StatusPollReturnsFleetRecordsInRequestOrderThenOnlineBytes)
{
    // The order is deliberately not the fleet's, with an unknown id in between, so records sorted
    // or skipped by the server would show.
    const std::vector<std::string> ids = {"10003", "99999", "10001", "10002"};
    m_sim->GetFleet().Changes().SetOnline("10001", false);
    // A head of 8 bytes and 32 bytes for an id: four ids give 8 + 4 * 32 = 136. The zero fill
    // terminates the ids, which are copied in without their terminators.
    std::vector<uint8_t> payload(sizeof(_tagStatusReq) + 32 * ids.size(), 0);
    const _tagStatusReq head{static_cast<uint32_t>(ids.size()), 0};
    std::memcpy(payload.data(), &head, sizeof(head));
    for (size_t i = 0; i < ids.size(); ++i)
        std::memcpy(payload.data() + 8 + 32 * i, ids[i].data(), ids[i].size());
    Dir().SetTcpSplit(50);   // arrives in pieces; the client collects them
    auto reply = TcpExchange(m_port, Request(kNetTypeStatus, kStatusCmdPoll, payload.data(), payload.size(), 0, "S"));
    ASSERT_TRUE(reply.has_value());
    _tagNetHead rh{};
    NetHeadRead(reply->data(), reply->size(), rh);
    EXPECT_TRUE(NetHeadMatch(rh, kNetTypeStatus, kStatusCmdPoll + 1));
    // The reply holds four state records in a row and then four single bytes, one for each device,
    // so its size follows from the number of ids asked for.
    ASSERT_EQ(reply->size(), kNetHeadSize + ids.size() * (sizeof(_GPSVehicleState) + 1));
    // Unknown and offline devices are 0, the others 1.
    const uint8_t* online = reply->data() + kNetHeadSize + ids.size() * sizeof(_GPSVehicleState);
    // In request order: 10003 is online, 99999 is unknown, 10001 was set offline above, and 10002
    // is online.
    EXPECT_EQ(std::vector<uint8_t>(online, online + ids.size()), (std::vector<uint8_t>{1, 0, 0, 1}));
    for (size_t i = 0; i < ids.size(); ++i) {
        _GPSVehicleState state{};
        std::memcpy(&state, reply->data() + kNetHeadSize + i * sizeof(state), sizeof(state));
        // An unknown device still gets a record under the requested id, with a zero longitude and
        // without the valid bit. The offline 10001 keeps its position, so its record alone does
        // not show that it is offline.
        EXPECT_EQ(std::string(state.szDevIDNO), ids[i]);
        const bool known = ids[i] != "99999";
        EXPECT_EQ(state.Gps.nLongitude != 0, known);
        EXPECT_EQ((state.Gps.uiStatus1 & kGpsStatus1Valid) != 0, known);
    }
    ASSERT_TRUE(Dir().WaitForCommand(kNetTypeStatus, kStatusCmdPoll));
    EXPECT_EQ(Dir().Requests().back().channel, sim::RequestRecord::Tcp);

    // More devices announced than sent: no reply, the link is closed.
    payload[0] = 9;
    // Nine ids would need 8 + 9 * 32 = 296 bytes of payload, and 136 are sent.
    EXPECT_FALSE(
        TcpExchange(m_port, Request(kNetTypeStatus, kStatusCmdPoll, payload.data(), payload.size())).has_value());
}

TEST_F(DirectoryServerTest, CheckLoginAndCheckOnlineOverTcp)
{
    // Carol is not a known user and would be let in by default, so the 3 below shows that a
    // scripted result goes before the user check.
    Dir().SetCheckLoginResult(3);
    Dir().SetCheckOnlineResult(0);
    _tagLoginData login{};
    std::strcpy(login.szUser, "carol");
    auto reply = TcpExchange(m_port, Request(kNetTypeLogin, kLoginCmdCheckLogin, &login, sizeof(login)));
    ASSERT_TRUE(reply.has_value());
    _tagNetHead head{};
    NetHeadRead(reply->data(), reply->size(), head);
    EXPECT_TRUE(NetHeadMatch(head, kNetTypeLogin, kLoginCmdCheckLogin + 1));
    EXPECT_EQ(head.ucResult, 3);
    EXPECT_EQ(head.uiLength, kNetHeadSize);
    // The wait makes sure the request is in the log before back() is read.
    ASSERT_TRUE(Dir().WaitForCommand(kNetTypeLogin, kLoginCmdCheckLogin));
    EXPECT_EQ(Dir().Requests().back().user, "carol");

    _tagCheckOnline online{};
    std::strcpy(online.szText, "carol");
    reply = TcpExchange(m_port, Request(kNetTypeLogin, kLoginCmdCheckOnline, &online, sizeof(online)));
    ASSERT_TRUE(reply.has_value());
    // The same header struct is filled again, so the checks below see the second reply and not the
    // first.
    NetHeadRead(reply->data(), reply->size(), head);
    EXPECT_TRUE(NetHeadMatch(head, kNetTypeLogin, kLoginCmdCheckOnline + 1));
    EXPECT_EQ(head.ucResult, 0);
    EXPECT_EQ(Dir().Logins(), 0);   // check-login is not a login
}

TEST(DirectoryServerPort, FixedPortBindsBothSockets)
{
    // Find a free port, then ask for it explicitly.
    uint16_t port = 0;
    {
        // The inner scope ends the probe's life and frees its port before the next server asks for
        // it.
        sim::PlatformSim probe;
        ASSERT_TRUE(probe.Start());
        port = probe.DirectoryPort();
    }
    sim::SimOptions options;
    options.directoryPort = port;
    sim::PlatformSim fixed(options);
    ASSERT_TRUE(fixed.Start());
    // An explicitly requested port must be kept as it is, with no fallback to another free one.
    EXPECT_EQ(fixed.DirectoryPort(), port);
    UdpClient client;
    client.Send(LoginRequest("x"), port);
    EXPECT_TRUE(client.Receive().has_value());
    // A second server cannot take the same port.
    sim::PlatformSim clash(options);
    // The server named fixed is still alive here and holds the port, so Start has to report
    // failure instead of choosing a different port.
    EXPECT_FALSE(clash.Start());
}

} // namespace
