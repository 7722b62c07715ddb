#pragma once
// Wire records of the data sessions (receive, query and send): the
// parameters sent in the address request and in the connect request, and the
// connect replies. The address request and answer themselves are
// _tagAddressReq and _tagAddressRet (base/login_records.h). Shared by the
// client and the loopback server; integers little-endian.
#include "base/login_records.h"
#include "base/net_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Parameters of a receive session (624 bytes): sent after the kind word of
// the address request and as the whole payload of the connect request.
struct _tagSessionParams {
    uint32_t uiKind;          // 2 record search, 3 file download, 4 parameter file, 7 extended search
    char szDevIDNO[32];       // at most 31 characters
    uint8_t ucRest[588];      // filled by the session kind
};

// Parameters of a send session (404 bytes), filled by the send kind.
struct _tagTransferParams {
    uint8_t ucData[404];
};

// The receive connect request (type 3, command 5) and its 48-byte reply.
struct _tagRecvConnectReq {
    _tagNetHead head;
    _tagSessionParams params;
};

// The send connect request (type 3, command 7).
struct _tagSendConnectReq {
    _tagNetHead head;
    _tagTransferParams params;
};

// The send connect reply (type 3, command 8): the resume offset follows the header.
struct _tagSendConnectRet {
    _tagNetHead head;
    uint32_t uiOffset;
};

// A frame that carries one u32 after its head: error (15), transfer result (19).
struct _tagStreamCodeFrame {
    _tagStreamFrameHead head;
    uint32_t uiCode;
};

// Upload progress (20).
struct _tagStreamProgressFrame {
    _tagStreamFrameHead head;
    uint32_t uiTotal;
    uint32_t uiDone;
};

#pragma pack(pop)

static_assert(sizeof(_tagSessionParams) == 624);
static_assert(offsetof(_tagSessionParams, szDevIDNO) == 4);
static_assert(offsetof(_tagSessionParams, ucRest) == 36);
static_assert(sizeof(_tagTransferParams) == 404);
static_assert(sizeof(_tagRecvConnectReq) == 672);
static_assert(offsetof(_tagRecvConnectReq, params) == 48);
static_assert(sizeof(_tagSendConnectReq) == 452);
static_assert(offsetof(_tagSendConnectReq, params) == 48);
static_assert(sizeof(_tagSendConnectRet) == 52);
static_assert(offsetof(_tagSendConnectRet, uiOffset) == 48);
static_assert(sizeof(_tagStreamCodeFrame) == 12);
static_assert(offsetof(_tagStreamCodeFrame, uiCode) == 8);
static_assert(sizeof(_tagStreamProgressFrame) == 16);
static_assert(offsetof(_tagStreamProgressFrame, uiTotal) == 8);
static_assert(offsetof(_tagStreamProgressFrame, uiDone) == 12);
// The address answer the sessions copy: 204 bytes, port at 198.
static_assert(sizeof(_tagAddressRet) == 204);
static_assert(offsetof(_tagAddressRet, addr) + offsetof(_tagServerAddress, usPort) == 198);
static_assert(sizeof(_tagAddressReq) == sizeof(uint32_t) + sizeof(_tagSessionParams));

// Kinds carried in the first word of an address request.
constexpr uint32_t kAddressKindRecv = 2;
constexpr uint32_t kAddressKindSend = 3;
constexpr uint32_t kAddressKindQuery = 4;

// Connect requests of the data connections (type 3); replies carry + 1.
constexpr uint16_t kDataCmdRecvConnect = 5;   // reply 6, 48 bytes
constexpr uint16_t kDataCmdSendConnect = 7;   // reply 8, 52 bytes

// Result bytes and error codes the sessions act on.
constexpr uint8_t kDataResultRecvBusy = 107;  // receive connect refused, try again
constexpr uint8_t kDataResultSendBusy = 108;  // send connect refused, try again
constexpr uint32_t kDataErrorReconnect = 26;  // error frame: connect again

// Failure codes of the session messages.
constexpr int kSessionCodeNoServer = 101;     // no server answered, or an exchange failed
constexpr int kSessionCodeLost = 110;         // connection lost or silent for 60 s
