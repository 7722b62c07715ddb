/*
 * Holds the server choice and the file callback that both searches share. A non-empty fixed host
 * switches host, port and session text together; otherwise all three come from the global settings
 * at each call.
 */
#include "libmedialink/search/search_file.h"

#include "libmedialink/media_global.h"

#include <cstring>

int CISearchFile::SetRealServer(const char* host, int port)
{
    m_fixedHost.assign(host != nullptr ? host : "");
    if (m_fixedHost.size() > kHostMax)
        m_fixedHost.resize(kHostMax);
    // Only the low 16 bits of the port are kept.
    m_fixedPort = static_cast<uint16_t>(port);
    return 0;
}

int CISearchFile::SetSearchFileCB(void* user, SearchFileCB fn)
{
    CAutoLock lock(&m_fileLock);
    m_fileUser = user;
    m_fileFn = fn;
    return 0;
}

std::string CISearchFile::ServerHost() const
{
    return HasFixedServer() ? m_fixedHost : CGlobal::Instance().GetDirSvrHost();
}

uint16_t CISearchFile::ServerPort() const
{
    return HasFixedServer() ? m_fixedPort : static_cast<uint16_t>(CGlobal::Instance().GetDirSvrPort());
}

std::string CISearchFile::ServerSession() const
{
    // A fixed server is asked with an empty session text.
    return HasFixedServer() ? std::string() : CGlobal::Instance().GetSession();
}

bool CISearchFile::HasFileCB()
{
    CAutoLock lock(&m_fileLock);
    return m_fileFn != nullptr;
}

bool CISearchFile::DeliverFile(const _tagGPSFile& file)
{
    // The lock is held while the callback runs, so a thread replacing the callback waits for it to
    // return, and function and user pointer always match.
    CAutoLock lock(&m_fileLock);
    if (m_fileFn == nullptr)
        return false;
    m_fileFn(&file, m_fileUser);
    return true;
}

void CopySrchDevId(char (&to)[32], const char* devId)
{
    std::memset(to, 0, sizeof(to));
    // Copying at most 31 bytes into the zeroed field guarantees a terminator.
    if (devId != nullptr)
        std::memcpy(to, devId, strnlen(devId, sizeof(to) - 1));
}
