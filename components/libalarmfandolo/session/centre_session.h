#pragma once
// One session with the centre: a thread that dials, logs in, reads the
// centre's lines and calls the library's callbacks; after a drop it waits
// the session's time-out and dials again, after a refused login it dials no
// more (the same account would be refused again).
#include "components/libalarmfandolo/alarmfandolo.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class CentreSession {
public:
    CentreSession(LIBALARM_LinkStateCallback linkState, LIBALARM_EventCallback event, std::string host, int port,
                  std::string user, std::string password, int timeoutMs);
    ~CentreSession(); // stops and joins
    CentreSession(const CentreSession&) = delete;
    CentreSession& operator=(const CentreSession&) = delete;

    void Start();
    void Stop();

    // The customer table as the centre sent it.
    bool FindCustomer(const std::string& number, std::string& name);

private:
    void Run();
    enum class Ending { kStopped, kDropped, kRefused };
    // One connection, and how it ended.
    Ending ServeOnce();
    void ReportLink(int state);
    bool WaitStopped(int ms);

    LIBALARM_LinkStateCallback m_linkState;
    LIBALARM_EventCallback m_event;
    const std::string m_host;
    const int m_port;
    const std::string m_user;
    const std::string m_password;
    const int m_timeoutMs;

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_socket = -1;
    int m_reported = 0;
    std::map<std::string, std::string> m_customers;
    std::thread m_thread;
};
