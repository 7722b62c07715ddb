#pragma once
// Socket pool: UDP endpoints and TCP connections served by the pool's own
// threads, with pooled send and receive buffers.
//
// Guarantees: a connection's bytes reach its receive callback in arrival order
// (one UDP datagram per call); the disconnect callback comes exactly once when
// a TCP connection is lost; after a close (or a loss) the free-connection
// callback comes exactly once, when the pool no longer uses the connection,
// and no callback for that id follows it. Callbacks run on pool threads.
#include <cstdint>
#include <netinet/in.h>

#if defined(SOCKPOOL_BUILD)
#define SOCKPOOL_API extern "C" __attribute__((visibility("default")))
#else
#define SOCKPOOL_API extern "C"
#endif

// A buffer descriptor: cleared by the caller, filled by SOCKPOOL_GetNetIOBuffer.
struct SOCKPOOL_NETIO {
    uint8_t* pData;     // the bytes
    uint32_t uiSize;    // capacity (at least 16 KiB)
    uint32_t uiLength;  // bytes to send (set by the caller) or received
    void* pReserved;    // the pool's
};

using SOCKPOOL_ID = uint32_t; // 0 is never a valid id

using SOCKPOOL_RecvDataCB = int (*)(SOCKPOOL_NETIO* data, uint32_t extra, void* user);
using SOCKPOOL_SendCompleteCB = int (*)(SOCKPOOL_NETIO* data, uint32_t extra, void* user);
using SOCKPOOL_DisConnectCB = void (*)(void* user);
using SOCKPOOL_FreeConnectCB = void (*)(void* user);

SOCKPOOL_API int SOCKPOOL_Initialize();
SOCKPOOL_API int SOCKPOOL_UnInitialize();
// connections: most open ids at once; buffers: most pooled buffers (0: a
// default of 2000). 0 on success.
SOCKPOOL_API int SOCKPOOL_StartSockPool(int connections, int buffers);
SOCKPOOL_API int SOCKPOOL_StopSockPool();

// 0 and a buffer in the descriptor, or 1 when none is left.
SOCKPOOL_API int SOCKPOOL_GetNetIOBuffer(SOCKPOOL_NETIO* descriptor);
SOCKPOOL_API int SOCKPOOL_FreeNetIOBuffer(SOCKPOOL_NETIO* descriptor);

// 0 when the pool took the buffer (it frees it after sending); otherwise the caller frees it.
SOCKPOOL_API int SOCKPOOL_SendTcpData(SOCKPOOL_ID connection, SOCKPOOL_NETIO* descriptor);
SOCKPOOL_API int SOCKPOOL_SendUdpData(SOCKPOOL_ID endpoint, SOCKPOOL_NETIO* descriptor, const sockaddr_in* to);

// UDP endpoint bound to an ephemeral port. The extra value of its receive
// callback is the sender's IPv4 address (network order); SOCKPOOL_GetUdpSender
// gives the whole sender address during the callback.
SOCKPOOL_API int SOCKPOOL_OpenUdpListen(SOCKPOOL_ID* endpoint);
SOCKPOOL_API int SOCKPOOL_CloseUdpListen(SOCKPOOL_ID endpoint);
SOCKPOOL_API int SOCKPOOL_GetUdpSender(const SOCKPOOL_NETIO* data, sockaddr_in* from);

// TCP: open an id, bind a connected socket to it (the pool owns the socket
// from then on), close it. After a failed bind the id is closed with CloseConnect.
SOCKPOOL_API int SOCKPOOL_OpenConnect(SOCKPOOL_ID* connection);
SOCKPOOL_API int SOCKPOOL_BindTcpConn(SOCKPOOL_ID connection, int connectedSocket);
SOCKPOOL_API int SOCKPOOL_CloseConnect(SOCKPOOL_ID connection);
SOCKPOOL_API int SOCKPOOL_CloseTcpConn(SOCKPOOL_ID connection);

// Callbacks per id (TCP connection or UDP endpoint), each with a user value.
SOCKPOOL_API int SOCKPOOL_SetConnRecvDataCB(SOCKPOOL_ID id, SOCKPOOL_RecvDataCB callback, void* user);
SOCKPOOL_API int SOCKPOOL_SetConnSendCompleteCB(SOCKPOOL_ID id, SOCKPOOL_SendCompleteCB callback, void* user);
SOCKPOOL_API int SOCKPOOL_SetConnDisConnectCB(SOCKPOOL_ID id, SOCKPOOL_DisConnectCB callback, void* user);
SOCKPOOL_API int SOCKPOOL_SetConnFreeConnectCB(SOCKPOOL_ID id, SOCKPOOL_FreeConnectCB callback, void* user);
