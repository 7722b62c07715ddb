// A socket-pool connection owned by one media session.
#include "libmedialink/conn/io_crsock.h"

#include "base/tick.h"

CIOCRSock::~CIOCRSock() { ClosePoolConn(); }

void CIOCRSock::SetOwner(CIOBase* owner)
{
    CAutoLock guard(&m_ownerLock);
    if (owner != nullptr) {
        if (m_owner == nullptr)
            ++m_refCount;
        m_owner = owner;
        return;
    }
    const bool wasOwned = m_owner != nullptr;
    m_owner = nullptr;
    guard.Unlock();
    ClosePoolConn();
    // Last: from here on the release sweep may delete the object.
    if (wasOwned)
        --m_refCount;
}

int CIOCRSock::OpenUdp()
{
    CAutoLock guard(&m_poolLock);
    SOCKPOOL_ID id = 0;
    if (SOCKPOOL_OpenUdpListen(&id) != 0)
        return 1;
    m_tcp = 0;
    m_id = id;
    RegisterCallbacks();
    return 0;
}

int CIOCRSock::AttachTcp(int socket)
{
    CAutoLock guard(&m_poolLock);
    SOCKPOOL_ID id = 0;
    if (SOCKPOOL_OpenConnect(&id) != 0)
        return 0;
    m_id = id;
    RegisterCallbacks();
    if (SOCKPOOL_BindTcpConn(id, socket) != 0) {
        SOCKPOOL_CloseConnect(id); // the free callback sets the released flag again
        m_id = 0;
        return 0;
    }
    m_tcp = 1;
    return 1;
}

// With the pool lock held.
void CIOCRSock::RegisterCallbacks()
{
    // Cleared first: a free callback can only come after its registration.
    m_released = 0;
    SOCKPOOL_SetConnRecvDataCB(m_id, &CIOCRSock::OnPoolRecv, this);
    SOCKPOOL_SetConnSendCompleteCB(m_id, &CIOCRSock::OnPoolSendComplete, this);
    SOCKPOOL_SetConnDisConnectCB(m_id, &CIOCRSock::OnPoolDisconnect, this);
    if (SOCKPOOL_SetConnFreeConnectCB(m_id, &CIOCRSock::OnPoolFree, this) != 0)
        m_released = 1; // the pool no longer knows the id
}

int CIOCRSock::Send(SOCKPOOL_NETIO* buffer)
{
    if (buffer == nullptr)
        return 1;
    m_lastSendTick = platform::GetTickCount();
    int result = 1;
    {
        CAutoLock guard(&m_poolLock);
        if (m_id != 0)
            result = m_tcp ? SOCKPOOL_SendTcpData(m_id, buffer) : SOCKPOOL_SendUdpData(m_id, buffer, &m_destination);
    }
    if (result != 0) {
        SOCKPOOL_FreeNetIOBuffer(buffer);
        return 1;
    }
    return 0;
}

void CIOCRSock::ClosePoolConn()
{
    CAutoLock guard(&m_poolLock);
    if (m_id == 0)
        return;
    if (m_tcp)
        SOCKPOOL_CloseTcpConn(m_id);
    else
        SOCKPOOL_CloseUdpListen(m_id);
    m_id = 0;
}

bool CIOCRSock::RecvSender(sockaddr_in& from) const
{
    if (!m_recvSenderKnown)
        return false;
    from = m_recvSender;
    return true;
}

void CIOCRSock::TouchTicks()
{
    const uint32_t now = platform::GetTickCount();
    m_lastRecvTick = now;
    m_lastSendTick = now;
}

int CIOCRSock::OnPoolRecv(SOCKPOOL_NETIO* data, uint32_t extra, void* user)
{
    auto* self = static_cast<CIOCRSock*>(user);
    if (data == nullptr || (data->pData == nullptr && data->uiLength != 0))
        return 0;
    self->m_lastRecvTick = platform::GetTickCount();
    self->m_recvSenderKnown = SOCKPOOL_GetUdpSender(data, &self->m_recvSender) == 0;
    self->ProcRecvData(data->pData, data->uiLength, extra);
    self->m_recvSenderKnown = false;
    return 0;
}

int CIOCRSock::OnPoolSendComplete(SOCKPOOL_NETIO*, uint32_t, void* user)
{
    static_cast<CIOCRSock*>(user)->OnSendComplete();
    return 0;
}

void CIOCRSock::OnPoolDisconnect(void* user)
{
    auto* self = static_cast<CIOCRSock*>(user);
    self->OnDisconnect();
    self->ClosePoolConn();
}

void CIOCRSock::OnPoolFree(void* user)
{
    // Last touch of the object by the pool: the sweep may delete it after this.
    static_cast<CIOCRSock*>(user)->m_released = 1;
}
