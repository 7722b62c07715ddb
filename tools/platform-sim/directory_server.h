#pragma once
// The directory server: UDP and TCP on one port. UDP serves the login link
// (login, heartbeat, logout, notices and their answers), free-preset, the
// address requests of the data sessions and those of the media sessions
// (kind word 1, answered with the media server); TCP serves check-login,
// check-online, the status poll and hands subscription links to the
// SubsServer. Every control below is thread-safe and takes effect for the
// next request; every request received is logged for the tests.
#include "base/function_ref.h"

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class DirectoryService;
class Fleet;
class SubsServer;

// How the server answers a login request.
struct LoginOutcome {
    uint8_t result = 0;           // ucResult: 0 success, 1, 2, 4, 6, 9 refusals, 8 redirect, any other
    uint16_t serverKind = 0;      // kind field of the answer (2 = the 808 server kind)
    std::string session;          // empty: a fresh session text per login
    // Redirect (result 8): the address record and its port.
    std::string address1;
    std::string address2;
    std::string address3;
    uint16_t redirectPort = 0;
};

// Ways to spoil the next UDP replies (login answers, heartbeat echoes,
// free-preset and address answers; not notices).
enum class Malform {
    None,
    WrongMark,      // mark 1 is not 0x23
    WrongLength,    // length field one more than the datagram
    Truncated,      // only the first 40 bytes of the header
    WrongCommand,   // command + 100
    WrongType,      // type + 10
    Split,          // the header alone, then the payload as a second datagram
    WrongSequence,  // the sequence differs from the request's
};

struct RequestRecord {
    enum Channel { Udp, Tcp };
    Channel channel = Udp;
    bool valid = false;           // a whole header whose length field matches
    uint8_t type = 0;
    uint16_t command = 0;
    uint16_t sequence = 0;
    std::string session;          // header session text
    sockaddr_in sender{};         // UDP sender / TCP peer
    uint16_t senderPort = 0;      // host order
    std::vector<uint8_t> payload; // bytes after the 48-byte header (all bytes when shorter than a header)
    // Decoded login fields (type 1 commands 1 and 19), else empty.
    std::string user;
    std::string password;
    std::string first;
    std::string version;
    uint32_t mode = 0;
    uint32_t serverKind2 = 0;
};

class DirectoryServer {
public:
    DirectoryServer(Fleet& fleet, SubsServer& subs);
    ~DirectoryServer();
    DirectoryServer(const DirectoryServer&) = delete;
    DirectoryServer& operator=(const DirectoryServer&) = delete;

    // Binds UDP and TCP on the same port (0: an ephemeral port free for both).
    bool Start(const std::string& bindAddress, uint16_t port);
    void Stop();
    uint16_t Port() const;
    const std::string& BindAddress() const;

    // The data listener's port, answered by the address requests (address 2 =
    // the bind address). Set by PlatformSim.
    void SetDataPort(uint16_t port);
    // The media server's port, answered by the media address requests (type 3
    // command 1 whose kind word is 1; address 2 = the bind address, or the
    // addresses of SetAddressAnswer). Set by PlatformSim.
    void SetMediaPort(uint16_t port);
    // The extra value of the media address answers (the u32 at 252), read at
    // each answer (default: 0).
    void SetMediaExtraSource(std::function<uint32_t()> source);
    // The refusal of one channel's live media address requests (kind word 1,
    // read from the device request at the start of the session block), 0
    // for none; asked after the server-wide SetMediaAddressRefusal. Set by
    // PlatformSim from the media server's channel setups.
    void SetMediaRefusalSource(std::function<uint8_t(const std::string& device, int channel)> source);

    // Adds a service that answers requests the server does not serve itself;
    // added before Start.
    void AddService(std::shared_ptr<DirectoryService> service);

    // ---- users
    // The users the server knows and their passwords: a known user with
    // another password is refused with outcome 2 (wrong password). Built in:
    // user "demo" with password "demo". Scripted outcomes below for a user
    // or queued come before this check, the global outcome after it.
    void SetUserPassword(const std::string& user, const std::string& password);
    void RemoveUser(const std::string& user);
    // Users it does not know: let in with any password (the default, for
    // tests of the protocol under any name), or refused with outcome 1
    // (no such user), as the demo does.
    void SetAcceptUnknownUsers(bool accept);

    // ---- login scripting
    // Outcome of every login without a more specific rule.
    void SetLoginOutcome(const LoginOutcome& outcome);
    // Outcome for one user name (takes precedence over the global outcome).
    void SetLoginOutcomeFor(const std::string& user, const LoginOutcome& outcome);
    void ClearLoginOutcomeFor(const std::string& user);
    // One-shot outcomes for the next logins, used in order before any other rule.
    void QueueLoginOutcomes(std::vector<LoginOutcome> outcomes);
    // Convenience: a redirect outcome to address2 (and address1/3) with port.
    static LoginOutcome Redirect(const std::string& address1, const std::string& address2,
                                 const std::string& address3, uint16_t port, uint16_t serverKind = 0);
    // Session text of the last successful login answer ("" before any).
    std::string LastSession() const;

    // ---- other answers
    // Result of address requests 3/1 and 3/18: 0 answers the data listener.
    void SetAddressRefusal(uint8_t result);
    // Result of media address requests: 0 answers the media server.
    void SetMediaAddressRefusal(uint8_t result);
    // Replaces the addresses of the address answers (empty = default: address 2
    // = bind address, addresses 1 and 3 empty) and the port (0 = data port).
    void SetAddressAnswer(const std::string& address1, const std::string& address2,
                          const std::string& address3, uint16_t port);
    // The first word of the data address answers (the server id an upload
    // reports for its stored file; default 0).
    void SetAddressServerId(uint32_t id);
    void SetFreePresetAnswer(uint8_t result, uint32_t value);
    void SetCheckLoginResult(uint8_t result);
    void SetCheckOnlineResult(uint8_t result);
    void SetStatusResult(uint8_t result);   // ucResult of the status-poll reply

    // ---- faults
    // Every reply (UDP and TCP) waits this long before it is sent.
    void SetReplyDelay(std::chrono::milliseconds delay);
    // Silence: receive and log, answer nothing (UDP and TCP) until cleared.
    void SetSilent(bool silent);
    // The next n received datagrams are dropped unlogged and unanswered.
    void DropNextDatagrams(int n);
    // The next n UDP replies come from another socket (a different port).
    void ForgeNextReplies(int n);
    // The next n UDP replies are spoiled this way.
    void MalformNextReplies(Malform how, int n);
    // TCP replies are sent in pieces of this many bytes with a short pause
    // between them (0: in one piece).
    void SetTcpSplit(int pieceBytes);

    // ---- server-initiated
    // Sends notice command (6, 7, 11, 13, 15, 17, or any) to the address of
    // the last client that logged in, with its session, from the server's
    // socket or (forged) from another port. False when no client is known or
    // the send failed.
    bool SendNotice(uint16_t command, bool forged = false);
    // Sends raw bytes to the last logged-in client, from the server socket or
    // (forged) from another socket.
    bool SendRaw(const std::vector<uint8_t>& bytes, bool forged = false);
    // The last logged-in client's address; false when none.
    bool LastClient(sockaddr_in& address) const;

    // ---- observation (the log keeps the latest 100000 to 200000 requests)
    std::vector<RequestRecord> Requests() const;
    void ClearRequests();
    // Waits until a logged request satisfies the predicate (also one logged
    // before the call); false on time-out.
    bool WaitFor(CFunctionRef<bool(const RequestRecord&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for a request of type/command (any channel).
    bool WaitForCommand(uint8_t type, uint16_t command,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    size_t Count(uint8_t type, uint16_t command) const;
    int Logins() const;       // login requests received (1/1)
    int Heartbeats() const;   // heartbeats received (1/5)
    int Logouts() const;      // logouts received (1/3)
    int NoticeAnswers() const; // answers 8, 12, 14, 16, 18 received

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
