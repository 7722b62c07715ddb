#pragma once
// The outside alarm-receiving centre: the partner library's session port
// (login with the account's password checked; a refusal closes the link),
// customer names and events 6 and 7 pushed to logged-in sessions, link drops
// by script, and the record port that records every forwarded 152-byte
// alarm record in arrival order.
#include "base/centre_records.h"
#include "tools/platform-sim/tcp_acceptor.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class AlarmCentre {
public:
    using Record = std::array<uint8_t, sizeof(_tagCentreAlarmRecord)>;

    AlarmCentre() = default;
    ~AlarmCentre();
    AlarmCentre(const AlarmCentre&) = delete;
    AlarmCentre& operator=(const AlarmCentre&) = delete;

    // Ports 0: ephemeral.
    bool Start(const std::string& bindAddress, uint16_t sessionPort, uint16_t recordPort);
    void Stop();
    uint16_t SessionPort() const { return m_sessions.Port(); }
    uint16_t RecordPort() const { return m_records.Port(); }

    // The account a session must log in with (narrow text as the library sends it).
    void SetAccount(const std::string& user, const std::string& password);
    // A customer of the centre's table, sent to every session at login.
    void SetCustomer(const std::string& number, const std::string& name);

    // An event with a 64-byte record to every logged-in session; the count reached.
    int PushEvent(int eventCode, const _tagCentreEventRecord& record);
    // Closes every session connection (the link drops; the library dials again).
    void DropSessions();
    // Closes every record connection after the records received so far.
    void DropRecordConnections();

    int LoggedIn();        // sessions logged in now
    int Logins();          // logins accepted so far
    int Refusals();        // logins refused so far
    // The password of each login attempt, in order (tests check what travelled).
    std::vector<std::string> LoginPasswords();
    std::vector<Record> Records();
    // Wait (bounded) until the condition holds; true when it did.
    bool WaitLoggedIn(int count, int ms);
    bool WaitLogins(int count, int ms);
    bool WaitRefusals(int count, int ms);
    bool WaitRecords(size_t count, int ms);
    bool WaitRecordConnections(int count, int ms);
    int RecordConnections();

    // A centre-event record for a customer and code ('1' placeable).
    static _tagCentreEventRecord MakeEvent(const std::string& customer, char qualifier, const std::string& code,
                                           char placeable = '1');

private:
    struct SessionPeer {
        TcpAcceptor::Connection* connection = nullptr;
        bool loggedIn = false;
    };
    void ServeSession(TcpAcceptor::Connection& connection);
    void ServeRecords(TcpAcceptor::Connection& connection);
    bool SendLine(TcpAcceptor::Connection& connection, const std::string& line);
    template <class Pred>
    bool WaitFor(int ms, Pred pred);

    TcpAcceptor m_sessions;
    TcpAcceptor m_records;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_user;
    std::string m_password;
    std::map<std::string, std::string> m_customers;
    std::map<TcpAcceptor::Connection*, SessionPeer> m_peers;
    std::vector<TcpAcceptor::Connection*> m_recordPeers;
    std::mutex m_sendLock;
    int m_logins = 0;
    int m_refusals = 0;
    int m_recordConnections = 0;
    std::vector<std::string> m_loginPasswords;
    std::vector<Record> m_received;
};

class Fleet;
// The demo's centre on ports 6906 and 7100: an empty account, the fleet's
// first devices as customers. False (printed) when a port is taken.
bool StartDemoAlarmCentre(AlarmCentre& centre, Fleet& fleet);

} // namespace sim
