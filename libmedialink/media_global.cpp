/*
 * Keeps process-wide state under two separate locks: m_dirLock for the session text and the
 * directory server, m_releaseLock for the network objects waiting to be deleted. Either directory
 * setter resolves the host again before unlocking, so a reader sees its result. Objects come in
 * through AddRelease and leave when Run's periodic Sweep finds them deletable.
 */
#include "libmedialink/media_global.h"

#include "base/sock.h"
#include "base/tick.h"

#include <algorithm>
#include <cstring>

CGlobal& CGlobal::Instance()
{
    // Built on the first call, which the language makes thread-safe, and destroyed at process
    // exit.
    static CGlobal global;
    return global;
}

CGlobal::CGlobal() : m_sweepTick(platform::GetTickCount()) {}

CGlobal::~CGlobal() { DeleteAll(); }

int CGlobal::Run()
{
    if (IsTimeElapsed(m_sweepTick, kSweepMs)) {
        Sweep();
        // Read after the sweep, so a slow sweep does not shorten the pause before the next.
        m_sweepTick = platform::GetTickCount();
    }
    return 1;
}

void CGlobal::SetSession(const char* session)
{
    CAutoLock guard(&m_dirLock);
    // strnlen stops at the limit, so longer text is cut without reading past it.
    m_session = session ? std::string(session, strnlen(session, kSessionMax)) : std::string();
    ResolveLocked();
}

std::string CGlobal::GetSession()
{
    CAutoLock guard(&m_dirLock);
    return m_session;
}

void CGlobal::SetDirSvr(const char* host, int port)
{
    CAutoLock guard(&m_dirLock);
    m_dirHost = host ? std::string(host, strnlen(host, kHostMax)) : std::string();
    m_dirPort = port;
    ResolveLocked();
}

// A host that does not resolve keeps the address resolved before, if any.
void CGlobal::ResolveLocked()
{
    uint32_t networkAddress = 0;
    if (SockResolve(m_dirHost.c_str(), networkAddress) != 0)
        return;
    SockMakeAddress(m_dirAddress, networkAddress, static_cast<uint16_t>(m_dirPort));
    m_dirResolved = true;
}

std::string CGlobal::GetDirSvrHost()
{
    CAutoLock guard(&m_dirLock);
    return m_dirHost;
}

int CGlobal::GetDirSvrPort()
{
    CAutoLock guard(&m_dirLock);
    return m_dirPort;
}

bool CGlobal::GetDirSvrAddress(sockaddr_in& address)
{
    CAutoLock guard(&m_dirLock);
    if (!m_dirResolved)
        return false;
    address = m_dirAddress;
    return true;
}

void CGlobal::AddRelease(std::unique_ptr<CPoolObject> object)
{
    if (!object)
        return;
    CAutoLock guard(&m_releaseLock);
    m_release.push_back(std::move(object));
}

size_t CGlobal::Sweep()
{
    CAutoLock guard(&m_releaseLock);
    // Destructors of the erased objects run with m_releaseLock held, so they should not add to
    // this list.
    std::erase_if(m_release, [](const std::unique_ptr<CPoolObject>& object) { return object->IsDeletable(); });
    return m_release.size();
}

void CGlobal::DeleteAll()
{
    CAutoLock guard(&m_releaseLock);
    m_release.clear();
}

size_t CGlobal::ReleaseCount()
{
    CAutoLock guard(&m_releaseLock);
    return m_release.size();
}
