#pragma once
// A socket-pool connection of a media session: a UDP endpoint (the address
// request) or a TCP connection (the media connection). It belongs to one
// session (its owner) while the session runs; every call into the owner is
// made under the owner lock and only while an owner is attached. The object
// is deleted by the library's release sweep once the owner let it go
// (reference count 0) and the pool freed the connection (released flag).
#include "base/mutex_lock.h"
#include "components/libsockpool/sockpool.h"
#include "libmedialink/pool_object.h"

#include <atomic>
#include <cstdint>
#include <netinet/in.h>

class CIOBase;

class CIOCRSock : public CPoolObject {
public:
    CIOCRSock() = default;
    ~CIOCRSock() override;
    CIOCRSock(const CIOCRSock&) = delete;
    CIOCRSock& operator=(const CIOCRSock&) = delete;

    // Received bytes (a UDP datagram or a piece of the TCP stream), on a
    // socket-pool thread; valid during the call.
    virtual int ProcRecvData(const uint8_t* data, uint32_t length, uint32_t extra) = 0;
    virtual void OnSendComplete() {}
    // The pool lost the TCP connection; the pool connection is closed after this returns.
    virtual void OnDisconnect() {}

    // Attaching counts a reference; detaching drops it and closes the pool connection.
    void SetOwner(CIOBase* owner);
    // A UDP endpoint of the pool: 0, or 1 when none could be opened.
    int OpenUdp();
    // Hands a connected socket to the pool: 1 on success (the pool owns the
    // socket), 0 on failure (the caller still owns it).
    int AttachTcp(int socket);
    // 0 when the pool took the buffer; otherwise the buffer is freed and 1.
    int Send(SOCKPOOL_NETIO* buffer);
    void ClosePoolConn();

    void SetDestination(const sockaddr_in& destination) { m_destination = destination; }
    uint32_t LastRecvTick() const { return m_lastRecvTick; }
    uint32_t LastSendTick() const { return m_lastSendTick; }
    bool IsReleased() const { return m_released.load() != 0; }

protected:
    // The sender of the UDP datagram being delivered to ProcRecvData; false
    // outside a delivery or when the pool did not tell it.
    bool RecvSender(sockaddr_in& from) const;
    // Both ticks = now (a connection just became ready for data).
    void TouchTicks();

    // Runs fn(owner) under the owner lock when an owner is attached; false when none is.
    template <class Fn>
    bool WithOwner(Fn&& fn)
    {
        CAutoLock guard(&m_ownerLock);
        if (m_owner == nullptr)
            return false;
        fn(*m_owner);
        return true;
    }
    CMutexLock& OwnerLock() { return m_ownerLock; }
    CIOBase* OwnerLocked() const { return m_owner; } // with the owner lock held

private:
    void RegisterCallbacks();
    static int OnPoolRecv(SOCKPOOL_NETIO* data, uint32_t extra, void* user);
    static int OnPoolSendComplete(SOCKPOOL_NETIO* data, uint32_t extra, void* user);
    static void OnPoolDisconnect(void* user);
    static void OnPoolFree(void* user);

    CMutexLock m_poolLock;
    SOCKPOOL_ID m_id = 0;
    sockaddr_in m_destination{};
    int m_tcp = 0;
    std::atomic<uint32_t> m_lastRecvTick{0};
    std::atomic<uint32_t> m_lastSendTick{0};
    // Set by the receive callback around ProcRecvData (one pool thread at a time per id).
    sockaddr_in m_recvSender{};
    bool m_recvSenderKnown = false;
    CMutexLock m_ownerLock;
    CIOBase* m_owner = nullptr;
};
