#pragma once
// Wire records of the directory server's login link and its standalone
// requests (check-login, check-online, free-preset) and of the address
// requests of the data sessions. Shared by the client and the loopback
// server; integers little-endian, copied byte for byte.
#include "base/net_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Payload of the login request (type 1, command 1) and of the check-login
// request (type 1, command 19).
struct _tagLoginData {
    char szVersion[16];      // "V3.0.1.2 120109"
    uint8_t ucZero1[48];
    char szFirst[32];        // at most 31 characters
    char szUser[32];         // at most 31 characters
    char szPassword[256];    // MD5 hex text of the password, empty for none
    uint32_t uiMode;         // login mode (never 0)
    uint32_t uiServerKind2;  // 1 when the known server kind is 2
    uint8_t ucZero2[28];
};

// The whole login request datagram.
struct _tagLoginReq {
    _tagNetHead head;
    _tagLoginData data;
};

// The login answer (type 1, command 2); the outcome is head.ucResult.
struct _tagLoginRet {
    _tagNetHead head;
    uint32_t uiUnused;
    char szSession[44];      // terminated
    _tagServerAddress addr;  // redirect addresses, port and server kind
};

// Payload of the check-online request (type 1, command 21).
struct _tagCheckOnline {
    char szText[40];         // at most 39 characters
};

// Payload of the free-preset request (type 2, command 48); the answer's
// payload begins with a u32 value.
struct _tagFreePreset {
    char szDevIDNO[32];      // at most 31 characters
    uint32_t uiValue;
};

// Payload of the address requests (type 3, commands 1 and 18).
struct _tagAddressReq {
    uint32_t uiKind;         // 2 receive, 3 send, 4 query
    uint8_t ucParam[624];
};

// Payload of the address answers (type 3, commands 2 and 19).
struct _tagAddressRet {
    uint32_t uiUnused;
    _tagServerAddress addr;
    uint8_t ucUnused[2];
};

#pragma pack(pop)

static_assert(sizeof(_tagLoginData) == 420);
static_assert(offsetof(_tagLoginData, szVersion) == 0);
static_assert(offsetof(_tagLoginData, szFirst) == 64);
static_assert(offsetof(_tagLoginData, szUser) == 96);
static_assert(offsetof(_tagLoginData, szPassword) == 128);
static_assert(offsetof(_tagLoginData, uiMode) == 384);
static_assert(offsetof(_tagLoginData, uiServerKind2) == 388);
static_assert(sizeof(_tagLoginReq) == 468);
static_assert(offsetof(_tagLoginReq, data) == 48);

static_assert(sizeof(_tagLoginRet) == 294);
static_assert(offsetof(_tagLoginRet, uiUnused) == 48);
static_assert(offsetof(_tagLoginRet, szSession) == 52);
static_assert(offsetof(_tagLoginRet, addr) == 96);
static_assert(offsetof(_tagLoginRet, addr) + offsetof(_tagServerAddress, usPort) == 290);
static_assert(offsetof(_tagLoginRet, addr) + offsetof(_tagServerAddress, usServerKind) == 292);

static_assert(sizeof(_tagCheckOnline) == 40);
static_assert(sizeof(_tagFreePreset) == 36);
static_assert(offsetof(_tagFreePreset, uiValue) == 32);

static_assert(sizeof(_tagAddressReq) == 628);
static_assert(offsetof(_tagAddressReq, ucParam) == 4);
static_assert(sizeof(_tagAddressRet) == 204);
static_assert(offsetof(_tagAddressRet, addr) == 4);
static_assert(offsetof(_tagAddressRet, addr) + offsetof(_tagServerAddress, usPort) == 198);

// Types and commands of the login link.
constexpr uint8_t kNetTypeLogin = 1;
constexpr uint8_t kNetTypeStatus = 2;
constexpr uint8_t kNetTypeData = 3;

constexpr uint16_t kLoginCmdLogin = 1;         // answer 2
constexpr uint16_t kLoginCmdLogout = 3;
constexpr uint16_t kLoginCmdHeartbeat = 5;     // echoed as 5
constexpr uint16_t kLoginCmdCheckLogin = 19;   // answer 20, over TCP
constexpr uint16_t kLoginCmdCheckOnline = 21;  // answer 22, over TCP
// Notices of the server, each answered with notice + 1 (6 is not answered).
constexpr uint16_t kLoginNoticeRelogin = 6;
constexpr uint16_t kLoginNoticeLogout7 = 7;
constexpr uint16_t kLoginNoticeLogout11 = 11;
constexpr uint16_t kLoginNoticeDeviceChange = 13;
constexpr uint16_t kLoginNoticeLogout15 = 15;
constexpr uint16_t kLoginNoticeLogout17 = 17;

constexpr uint16_t kStatusCmdPoll = 13;        // answer 14, over TCP
constexpr uint16_t kStatusCmdFreePreset = 48;  // answer 49, over UDP

constexpr uint16_t kDataCmdAddress = 1;        // answer 2
constexpr uint16_t kDataCmdQueryAddress = 18;  // answer 19

// Login outcomes carried in ucResult.
constexpr uint8_t kLoginOutcomeNoSuchUser = 1;
constexpr uint8_t kLoginOutcomeWrongPassword = 2;
constexpr uint8_t kLoginOutcomeRedirect = 8;

constexpr char kLoginClientVersion[] = "V3.0.1.2 120109";
