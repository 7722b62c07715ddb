#pragma once
// Short request/reply exchanges framed by the 48-byte command header, over a
// TCP connection or as one UDP datagram each way.
//
// Each returns 0 on success and 1 on failure. On success result holds the
// reply's ucResult (a server-side refusal is a success with a non-zero
// result) and reply its payload; on failure reply is empty and result is
// left as it was.
#include "base/reply_buffer.h"
#include "base/sock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kNetRequestBufBytes = 512000;     // SO_SNDBUF and SO_RCVBUF of an exchange
constexpr int kNetPieceBytes = 1460;            // one receive, one datagram at most
constexpr size_t kNetUdpMaxPayload = 1412;      // datagram less the header
constexpr int kNetUdpSendWaitMs = 100;          // writability of the UDP socket
constexpr int kNetUdpReplyWaitMs = 10000;       // the UDP reply
constexpr int kNetTcpConnectMs = 10000;         // NetTcpRequestHost connect
constexpr int kNetTcpTransferMs = 30000;        // NetTcpRequestHost send, and each receive

// Sends header and payload on a connected socket and collects the reply,
// which must carry type and replyCommand. The reply is read up to the length
// its header announces and no further.
int NetTcpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, const void* payload,
                  size_t payloadLength, uint16_t replyCommand, uint8_t& result, std::vector<uint8_t>& reply,
                  int sendMs, int recvMs);
// The same exchange with the payload read straight into a mapped buffer: for
// large replies (the configuration downloads), which then take neither copies
// nor a second buffer while they grow. On failure reply is empty.
int NetTcpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, const void* payload,
                  size_t payloadLength, uint16_t replyCommand, uint8_t& result, ReplyBuffer& reply, int sendMs,
                  int recvMs);

// Sends one datagram (payload at most 1412 bytes) to destination and waits up
// to replyWaitMs for the reply. Only a datagram from destination (address and
// port) is taken; others are dropped and the wait goes on. The first datagram
// from destination must carry type and replyCommand.
int NetUdpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                  const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                  std::vector<uint8_t>& reply, const sockaddr_in& destination,
                  int replyWaitMs = kNetUdpReplyWaitMs);

// Decodes one reply datagram: it must carry type and replyCommand and a
// length field of at least 48; the payload is what arrived after the header,
// at most the length field less 48.
int NetReplyDatagramDecode(const void* data, size_t size, uint8_t type, uint16_t replyCommand, uint8_t& result,
                           std::vector<uint8_t>& reply);

// Connects (10000 ms), runs NetTcpRequest with 30000 ms for sending and each
// receive, and closes the connection.
int NetTcpRequestHost(const char* session, uint8_t type, uint16_t command, const void* payload,
                      size_t payloadLength, uint16_t replyCommand, uint8_t& result, std::vector<uint8_t>& reply,
                      const char* host, uint16_t port);

// NetUdpRequest to a host text and port; a host that does not resolve fails.
int NetUdpRequestHost(SOCKET s, const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                      const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                      std::vector<uint8_t>& reply, const char* host, uint16_t port,
                      int replyWaitMs = kNetUdpReplyWaitMs);

// NetUdpRequestHost on a UDP socket of its own.
int NetUdpRequestOnce(const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                      const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                      std::vector<uint8_t>& reply, const char* host, uint16_t port,
                      int replyWaitMs = kNetUdpReplyWaitMs);
