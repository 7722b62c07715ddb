#pragma once
// Per-device settings kept by the server: the 108-byte data-flow record
// (read 6/38, set 6/40) and the 1064-byte oil-sensor calibration (download
// 56, upload 54: u32 count, then count records). Shared by the client and
// the loopback server; integers and floats little-endian.
#include "base/command_records.h"
#include "base/download_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#pragma pack(push, 1)

struct _tagNetFlowParam {
    int32_t nMonitor;          // 1 data-flow monitoring on
    int32_t nDayWarning;       // 1 warn past the daily threshold
    int32_t nMonthWarning;     // 1 warn past the monthly threshold
    float fDayLimit;           // MB
    float fMonthLimit;         // MB, the monthly package
    int32_t nDayThreshold;     // percent of the daily limit
    int32_t nMonthThreshold;   // percent of the monthly limit
    int32_t nSettlementDay;    // day of the month the monthly count restarts
    uint8_t ucReserve1[32];    // sent back as last read
    float fDayUsed;            // MB
    float fMonthUsed;          // MB
    uint8_t ucReserve2[36];    // sent back as last read
};

constexpr size_t kOilIdnoBytes = 32;
constexpr size_t kOilListBytes = 512;

struct _tagDevOliResistance {
    char szIDNO[kOilIdnoBytes];        // main device IDNO, NUL-padded
    int32_t nStatisticsTime;           // seconds; the client writes 0
    int32_t nThreshold;                // litres
    char szScales[kOilListBytes];      // resistance scales, "," separated
    char szQuantities[kOilListBytes];  // oil quantities, same order
};

#pragma pack(pop)

static_assert(sizeof(_tagNetFlowParam) == kMngCmdFlowBytes);
static_assert(offsetof(_tagNetFlowParam, nDayWarning) == 4);
static_assert(offsetof(_tagNetFlowParam, nMonthWarning) == 8);
static_assert(offsetof(_tagNetFlowParam, fDayLimit) == 12);
static_assert(offsetof(_tagNetFlowParam, fMonthLimit) == 16);
static_assert(offsetof(_tagNetFlowParam, nDayThreshold) == 20);
static_assert(offsetof(_tagNetFlowParam, nMonthThreshold) == 24);
static_assert(offsetof(_tagNetFlowParam, nSettlementDay) == 28);
static_assert(offsetof(_tagNetFlowParam, ucReserve1) == 32);
static_assert(offsetof(_tagNetFlowParam, fDayUsed) == 64);
static_assert(offsetof(_tagNetFlowParam, fMonthUsed) == 68);
static_assert(offsetof(_tagNetFlowParam, ucReserve2) == 72);
static_assert(sizeof(float) == 4);

static_assert(sizeof(_tagDevOliResistance) == kDownOilResistanceSize);
static_assert(offsetof(_tagDevOliResistance, nStatisticsTime) == 32);
static_assert(offsetof(_tagDevOliResistance, nThreshold) == 36);
static_assert(offsetof(_tagDevOliResistance, szScales) == 40);
static_assert(offsetof(_tagDevOliResistance, szQuantities) == 552);

// A data-flow record from a reply block; nothing when fewer bytes arrived.
inline std::optional<_tagNetFlowParam> ReadNetFlowParam(const void* data, size_t length)
{
    if (data == nullptr || length < sizeof(_tagNetFlowParam))
        return std::nullopt;
    _tagNetFlowParam out;
    std::memcpy(&out, data, sizeof(out));
    return out;
}

// An oil record from a reply; nothing when fewer bytes arrived.
inline std::optional<_tagDevOliResistance> ReadDevOliResistance(const void* data, size_t length)
{
    if (data == nullptr || length < sizeof(_tagDevOliResistance))
        return std::nullopt;
    _tagDevOliResistance out;
    std::memcpy(&out, data, sizeof(out));
    return out;
}
