#pragma once
// Document-expiry reminder records, one layout per kind of the reminder
// download (6/90): 1 vehicle insurance, 2 transport permit, 3 licence,
// 4 driver documents. Texts are narrow and NUL-terminated; "remind days" is
// how many days before expiry a document is to be reminded. Shared by the
// client and the loopback server.
#include "base/download_records.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#pragma pack(push, 1)

struct _tagRemindInsurance {
    int32_t nVehiID;
    char szTextA[64];
    char szTextC[64];
    char szTextB[64];
    int32_t nValue;
    char szTextD[64];
    SYSTEMTIME stStart;
    SYSTEMTIME stExpiry;
    int32_t nRemindDays;
};

struct _tagRemindTransport {
    int32_t nVehiID;
    char szTextA[64];
    char szTextB[64];
    SYSTEMTIME stStart;
    SYSTEMTIME stExpiry;
    int32_t nRemindDays;
};

struct _tagRemindLicense {
    int32_t nVehiID;
    char szReserve[128];
    char szTextA[64];
    char szTextB[64];
    char szTextC[64];
    SYSTEMTIME stStart;
    SYSTEMTIME stExpiry;
    int32_t nRemindDays;
};

struct _tagRemindDriver {
    int32_t nID;
    char szReserve1[32];
    char szName[32];
    char szReserve2[4];
    int32_t nKind; // 1 or other
    char szTextA[32];
    char szTextB[32];
    SYSTEMTIME stExpiry;
    int32_t nRemindDays;
    char szReserve3[32];
};

#pragma pack(pop)

static_assert(sizeof(_tagRemindInsurance) == kDownRemindSize1);
static_assert(offsetof(_tagRemindInsurance, szTextA) == 4);
static_assert(offsetof(_tagRemindInsurance, szTextC) == 68);
static_assert(offsetof(_tagRemindInsurance, szTextB) == 132);
static_assert(offsetof(_tagRemindInsurance, nValue) == 196);
static_assert(offsetof(_tagRemindInsurance, szTextD) == 200);
static_assert(offsetof(_tagRemindInsurance, stStart) == 264);
static_assert(offsetof(_tagRemindInsurance, stExpiry) == 280);
static_assert(offsetof(_tagRemindInsurance, nRemindDays) == 296);

static_assert(sizeof(_tagRemindTransport) == kDownRemindSize2);
static_assert(offsetof(_tagRemindTransport, szTextA) == 4);
static_assert(offsetof(_tagRemindTransport, szTextB) == 68);
static_assert(offsetof(_tagRemindTransport, stStart) == 132);
static_assert(offsetof(_tagRemindTransport, stExpiry) == 148);
static_assert(offsetof(_tagRemindTransport, nRemindDays) == 164);

static_assert(sizeof(_tagRemindLicense) == kDownRemindSize3);
static_assert(offsetof(_tagRemindLicense, szTextA) == 132);
static_assert(offsetof(_tagRemindLicense, szTextB) == 196);
static_assert(offsetof(_tagRemindLicense, szTextC) == 260);
static_assert(offsetof(_tagRemindLicense, stStart) == 324);
static_assert(offsetof(_tagRemindLicense, stExpiry) == 340);
static_assert(offsetof(_tagRemindLicense, nRemindDays) == 356);

static_assert(sizeof(_tagRemindDriver) == kDownRemindSize4);
static_assert(offsetof(_tagRemindDriver, szName) == 36);
static_assert(offsetof(_tagRemindDriver, nKind) == 72);
static_assert(offsetof(_tagRemindDriver, szTextA) == 76);
static_assert(offsetof(_tagRemindDriver, szTextB) == 108);
static_assert(offsetof(_tagRemindDriver, stExpiry) == 140);
static_assert(offsetof(_tagRemindDriver, nRemindDays) == 156);

// The record of that layout from bytes; nothing when fewer bytes arrived.
// A text field may lack its terminator: read it within its size.
template <class Record>
std::optional<Record> DecodeRemindRecord(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, data, sizeof(Record));
    return record;
}

// The id every reminder record begins with (vehicle id, or the driver
// record's id); nothing for fewer than four bytes.
inline std::optional<int32_t> RemindRecordId(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < sizeof(int32_t))
        return std::nullopt;
    int32_t id = 0;
    std::memcpy(&id, data, sizeof(id));
    return id;
}
