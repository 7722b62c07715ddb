#pragma once
// Records of the provincial platform's user directory: a platform user (68
// bytes) and a company (104 bytes), as the user-information download
// delivers them and as the loopback server builds them.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct _tagChuanUser {
    int32_t nID;             // user id, directory key
    char szName[32];         // narrow text, NUL-terminated
    int32_t nCompanyID;
    int32_t nOnline;         // non-zero: online; only the low byte counts as a change
    uint8_t ucReserved[24];
};

struct _tagChuanCompany {
    int32_t nID;             // company id, directory key
    char szName[32];
    int32_t nParentID;       // a parent without a tree item: top level
    char szNameEx[48];       // second text of the label
    uint8_t ucReserved[16];
};

#pragma pack(pop)

static_assert(sizeof(_tagChuanUser) == 68);
static_assert(offsetof(_tagChuanUser, szName) == 4);
static_assert(offsetof(_tagChuanUser, nCompanyID) == 36);
static_assert(offsetof(_tagChuanUser, nOnline) == 40);
static_assert(sizeof(_tagChuanCompany) == 104);
static_assert(offsetof(_tagChuanCompany, szName) == 4);
static_assert(offsetof(_tagChuanCompany, nParentID) == 36);
static_assert(offsetof(_tagChuanCompany, szNameEx) == 40);

// A platform message travels as an alarm record of this type and sub-type;
// parameter 1 is the sender's platform user id, parameter 2 the receiver's,
// the text starts at the description.
constexpr int16_t kChuanMessageType = 113;
constexpr int16_t kChuanMessageSubType = 43;
