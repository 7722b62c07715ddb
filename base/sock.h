#pragma once
// Thin helpers over POSIX sockets: IPv4 only, TCP and UDP, every socket
// non-blocking and every wait bounded by a time-out in milliseconds.
//
// Results follow one rule: 0 success and 1 failure for set-up calls; waits
// and transfers return counts as documented per function. Nothing here logs
// or keeps state, so a controlling thread may close a socket while a worker
// waits on it; the worker's next wait or receive then fails.
#include <netinet/in.h>

#include <cstdint>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;

// SO_LINGER time set on every connected stream socket.
constexpr int kSockLingerSeconds = 2;
// Buffer sizes of the long-lived data connections.
constexpr int kSockDataSendBufBytes = 102400;
constexpr int kSockDataRecvBufBytes = 4096000;

// Directions of SockSelect.
constexpr int kSockWaitRead = 0;
constexpr int kSockWaitWrite = 1;

// Process set-up and tear-down; nothing to do on this system, both return 0.
int SockStartup();
int SockCleanup();

int SockSetReuseAddr(SOCKET s);
int SockSetNonBlocking(SOCKET s);
// Turns SO_LINGER on with the given seconds (off when seconds < 0).
int SockSetLinger(SOCKET s, int seconds);
int SockSetSendBuf(SOCKET s, int bytes);
int SockSetRecvBuf(SOCKET s, int bytes);

// Fills an IPv4 address from an address in network order and a port in host order.
void SockMakeAddress(sockaddr_in& address, uint32_t networkAddress, uint16_t port);

// Resolves a dotted address or a host name. 0 with the first IPv4 address
// (network order) when it is not 0; otherwise 1 with address 0.
int SockResolve(const char* host, uint32_t& networkAddress);

// An unbound, non-blocking datagram socket with SO_REUSEADDR; -1 stored on failure.
int SockCreateUdp(SOCKET& s);

// Connects a new non-blocking stream socket within ms. The socket is stored
// in s at once; on failure it is closed and s is -1.
int SockConnect(SOCKET& s, const sockaddr_in& address, int ms);
// Resolves host and connects; a host that does not resolve fails at once.
int SockConnectHost(SOCKET& s, const char* host, uint16_t port, int ms);

// 1 for -1; otherwise shuts the socket down both ways, closes it and returns 0.
int SockClose(SOCKET s);

// Waits until s is readable (kSockWaitRead) or writable (kSockWaitWrite) or
// has an error condition: positive then, 0 on time-out, negative on error
// (including a socket that is not open). A negative ms waits 0.
int SockSelect(SOCKET s, int direction, int ms);

// One datagram. 0 when the socket does not become writable within ms, else
// the sendto result.
int SockSendTo(SOCKET s, const void* data, int length, const sockaddr_in& address, int ms);
// As SockSendTo after resolving host; -1 when host does not resolve.
int SockSendToHost(SOCKET s, const void* data, int length, const char* host, uint16_t port, int ms);

// Sends everything, waiting up to ms for writability before each send.
// Returns the bytes sent: length when done, the count so far when a wait
// times out, 0 for length <= 0 or when a send fails.
int SockSendAll(SOCKET s, const void* data, int length, int ms);
// One send without waiting.
int SockSendRaw(SOCKET s, const void* data, int length);

// 0 when nothing arrives within ms; the count of one recv when positive; -1
// when the peer closed the connection or the wait or recv failed.
int SockRecvWait(SOCKET s, void* buffer, int size, int ms);
// SockRecvWait that asks the socket first and waits only when nothing is
// there yet: one system call per piece while a reply streams in.
int SockRecvReadyOrWait(SOCKET s, void* buffer, int size, int ms);
// 0 on time-out, else the recvfrom result (one datagram; negative on error).
// from may be null.
int SockRecvFromWait(SOCKET s, void* buffer, int size, sockaddr_in* from, int ms);
int SockRecvRaw(SOCKET s, void* buffer, int size);
int SockRecvFromRaw(SOCKET s, void* buffer, int size, sockaddr_in* from);

// After a failed UDP receive: when the thread's last error says an earlier
// datagram was refused (ECONNREFUSED or ECONNRESET), clears the socket's
// pending error so later receives work again and returns 0; otherwise 1.
int SockFixUdpConnReset(SOCKET s);
