#pragma once
// The media library's process-wide object: directory server and login
// session, the initialisation flag, and the release list of network objects,
// swept every 5 s on its work-pool turn.
#include "base/mutex_lock.h"
#include "libmedialink/pool_object.h"
#include "components/libworkpool/workpool.h"

#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <vector>

class CGlobal : public CWorkPoolThreadBase {
public:
    static constexpr size_t kSessionMax = 39;
    static constexpr size_t kHostMax = 79;
    static constexpr uint32_t kSweepMs = 5000;

    static CGlobal& Instance();

    CGlobal();
    ~CGlobal() override;
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    int Run() override;

    void SetSession(const char* session);
    std::string GetSession();
    void SetDirSvr(const char* host, int port);
    std::string GetDirSvrHost();
    int GetDirSvrPort();
    // The resolved directory server; false while none is known.
    bool GetDirSvrAddress(sockaddr_in& address);

    void SetInitFlag(int flag) { m_initFlag = flag; }
    int GetInitFlag() const { return m_initFlag; }
    void SetInPool(bool inPool) { m_inPool = inPool ? 1 : 0; }
    bool IsInPool() const { return m_inPool != 0; }

    // Takes ownership of a network object a session created.
    void AddRelease(std::unique_ptr<CPoolObject> object);
    // Deletes the objects that are deletable now; returns how many remain.
    size_t Sweep();
    // Deletes every object, whatever its state (at unload, with CGlobal).
    void DeleteAll();
    size_t ReleaseCount();

private:
    void ResolveLocked();

    std::string m_session;
    CMutexLock m_dirLock;
    std::string m_dirHost;
    int m_dirPort = 0;
    sockaddr_in m_dirAddress{};
    bool m_dirResolved = false;
    int m_initFlag = 0;
    int m_inPool = 0;
    CMutexLock m_releaseLock;
    std::vector<std::unique_ptr<CPoolObject>> m_release;
    uint32_t m_sweepTick = 0;
};
