// The SOCKPOOL_* interface over the one process-wide socket pool.
#include "components/libsockpool/sockpool.h"

#include "components/libsockpool/sock_pool.h"

#include <memory>
#include <mutex>

namespace {

// Threads that serve every socket.
constexpr int kPoolThreads = 2;
// Pooled buffers when the caller gives none; blocks are made on first use.
constexpr int kDefaultBuffers = 2000;

// Serialises start and stop; held for a whole stop.
std::mutex g_lifecycle;
// Guards the pointer; calls take a reference so a stop never frees the pool
// under a running call.
std::mutex g_poolMutex;
std::shared_ptr<CSockPool> g_pool;
// Told apart by buffer tokens, so buffers of an earlier pool are refused.
uint32_t g_generation = 0;

std::shared_ptr<CSockPool> Pool()
{
    std::lock_guard<std::mutex> guard(g_poolMutex);
    return g_pool;
}

} // namespace

SOCKPOOL_API int SOCKPOOL_Initialize()
{
    return 0;
}

SOCKPOOL_API int SOCKPOOL_UnInitialize()
{
    SOCKPOOL_StopSockPool(); // nothing to do when stopped
    return 0;
}

SOCKPOOL_API int SOCKPOOL_StartSockPool(int connections, int buffers)
{
    if (connections <= 0 || buffers < 0)
        return 1;
    if (buffers == 0)
        buffers = kDefaultBuffers;
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    if (Pool())
        return 1;
    auto pool = std::make_shared<CSockPool>(connections, buffers, ++g_generation);
    if (pool->Start(kPoolThreads) != 0) {
        pool->Stop();
        return 1;
    }
    std::lock_guard<std::mutex> guard(g_poolMutex);
    g_pool = std::move(pool);
    return 0;
}

SOCKPOOL_API int SOCKPOOL_StopSockPool()
{
    // A pool thread cannot join itself; it is refused before it could wait
    // for a stop that waits for it.
    if (auto running = Pool(); running && running->IsPoolThread())
        return 1;
    std::lock_guard<std::mutex> lifecycle(g_lifecycle);
    auto pool = Pool();
    if (!pool)
        return 1;
    // The pool stays reachable while it closes, so callbacks may still call in.
    const int result = pool->Stop();
    std::lock_guard<std::mutex> guard(g_poolMutex);
    g_pool.reset();
    return result;
}

SOCKPOOL_API int SOCKPOOL_GetNetIOBuffer(SOCKPOOL_NETIO* descriptor)
{
    auto pool = Pool();
    return pool ? pool->Buffers().Get(descriptor) : 1;
}

SOCKPOOL_API int SOCKPOOL_FreeNetIOBuffer(SOCKPOOL_NETIO* descriptor)
{
    auto pool = Pool();
    return pool ? pool->Buffers().Free(descriptor) : 1;
}

SOCKPOOL_API int SOCKPOOL_SendTcpData(SOCKPOOL_ID connection, SOCKPOOL_NETIO* descriptor)
{
    auto pool = Pool();
    return pool ? pool->SendTcp(connection, descriptor) : 1;
}

SOCKPOOL_API int SOCKPOOL_SendUdpData(SOCKPOOL_ID endpoint, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to)
{
    auto pool = Pool();
    return pool ? pool->SendUdp(endpoint, descriptor, to) : 1;
}

SOCKPOOL_API int SOCKPOOL_OpenUdpListen(SOCKPOOL_ID* endpoint)
{
    auto pool = Pool();
    return pool ? pool->OpenUdp(endpoint) : 1;
}

SOCKPOOL_API int SOCKPOOL_CloseUdpListen(SOCKPOOL_ID endpoint)
{
    auto pool = Pool();
    return pool ? pool->Close(endpoint, true) : 1;
}

SOCKPOOL_API int SOCKPOOL_GetUdpSender(const SOCKPOOL_NETIO* data, sockaddr_in* from)
{
    return CSockPool::GetUdpSender(data, from);
}

SOCKPOOL_API int SOCKPOOL_OpenConnect(SOCKPOOL_ID* connection)
{
    auto pool = Pool();
    return pool ? pool->OpenTcp(connection) : 1;
}

SOCKPOOL_API int SOCKPOOL_BindTcpConn(SOCKPOOL_ID connection, int connectedSocket)
{
    auto pool = Pool();
    return pool ? pool->BindTcp(connection, connectedSocket) : 1;
}

SOCKPOOL_API int SOCKPOOL_CloseConnect(SOCKPOOL_ID connection)
{
    auto pool = Pool();
    return pool ? pool->Close(connection, false) : 1;
}

SOCKPOOL_API int SOCKPOOL_CloseTcpConn(SOCKPOOL_ID connection)
{
    auto pool = Pool();
    return pool ? pool->Close(connection, false) : 1;
}

SOCKPOOL_API int SOCKPOOL_SetConnRecvDataCB(SOCKPOOL_ID id, SOCKPOOL_RecvDataCB callback, void* user)
{
    auto pool = Pool();
    return pool ? pool->SetRecvCB(id, callback, user) : 1;
}

SOCKPOOL_API int SOCKPOOL_SetConnSendCompleteCB(SOCKPOOL_ID id, SOCKPOOL_SendCompleteCB callback, void* user)
{
    auto pool = Pool();
    return pool ? pool->SetSendCompleteCB(id, callback, user) : 1;
}

SOCKPOOL_API int SOCKPOOL_SetConnDisConnectCB(SOCKPOOL_ID id, SOCKPOOL_DisConnectCB callback, void* user)
{
    auto pool = Pool();
    return pool ? pool->SetDisconnectCB(id, callback, user) : 1;
}

SOCKPOOL_API int SOCKPOOL_SetConnFreeConnectCB(SOCKPOOL_ID id, SOCKPOOL_FreeConnectCB callback, void* user)
{
    auto pool = Pool();
    return pool ? pool->SetFreeConnectCB(id, callback, user) : 1;
}
