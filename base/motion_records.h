#pragma once
// Motion-detection records of a device channel: the 44-byte parameter block of
// the server's motion-parameter requests (2/19, 2/21), and the 48-byte block
// that some devices keep instead, carried in a transparent configuration of
// type 8 as {u32 length; data}. Client and platform-sim read them here.
#include "base/command_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

constexpr int kMotionRows = 7;       // rows 1 .. 7 of the watched area
constexpr int kMotionColumns = 10;   // columns 1 .. 10; column c is bit 10 - c
constexpr int kMotionConfigType = 8; // the transparent configuration's type
constexpr size_t kMotionCellBytes = 32;
constexpr uint32_t kMotionCells = kMotionCellBytes * 8;

#pragma pack(push, 1)
// The parameter block of the server's motion-parameter requests.
struct _tagMotionParam {
    uint32_t uiHead;                 // the server's; kept as it came
    uint32_t uiRowMask[kMotionRows]; // rows 1 .. 7
    uint32_t uiTail;                 // the server's; cleared with the area
    int32_t nEnable;
    int32_t nSensitivity;
};

// The block of the cell-grid devices: cell i is bit i % 8 of byte i / 8,
// i = (row - 1) x columns + (column - 1) over the inner grid.
struct _tagMotionCellParam {
    uint8_t ucCells[kMotionCellBytes];
    uint32_t uiRows;
    uint32_t uiColumns;
    int32_t nSensitivity;
    int32_t nEnable;
};

// The transparent configuration buffer of type 8: a read carries length 1
// and the channel; the reply and a write carry length 48 and the block.
struct _tagMotionConfigBuffer {
    uint32_t uiLength;
    uint8_t ucData[kMngCmdTransConfigBytes - 4];
};
#pragma pack(pop)

static_assert(sizeof(_tagMotionParam) == kMngCmdMotionBytes);
static_assert(offsetof(_tagMotionParam, uiRowMask) == 4);
static_assert(offsetof(_tagMotionParam, uiTail) == 32);
static_assert(offsetof(_tagMotionParam, nEnable) == 36);
static_assert(offsetof(_tagMotionParam, nSensitivity) == 40);
static_assert(sizeof(_tagMotionCellParam) == 48);
static_assert(offsetof(_tagMotionCellParam, uiRows) == 32);
static_assert(offsetof(_tagMotionCellParam, uiColumns) == 36);
static_assert(offsetof(_tagMotionCellParam, nSensitivity) == 40);
static_assert(offsetof(_tagMotionCellParam, nEnable) == 44);
static_assert(sizeof(_tagMotionConfigBuffer) == kMngCmdTransConfigBytes);
static_assert(offsetof(_tagMotionConfigBuffer, ucData) == 4);

// The parameter block of a motion-parameter reply: exactly 44 bytes.
inline std::optional<_tagMotionParam> DecodeMotionParam(const uint8_t* data, size_t size)
{
    if (data == nullptr || size != sizeof(_tagMotionParam))
        return std::nullopt;
    _tagMotionParam param;
    std::memcpy(&param, data, sizeof param);
    return param;
}

// The cell block of a type-8 configuration buffer: its length field must say
// 48 and the bytes must be there.
inline std::optional<_tagMotionCellParam> DecodeMotionConfigReply(const uint8_t* data, size_t size)
{
    uint32_t length = 0;
    if (data == nullptr || size < sizeof length)
        return std::nullopt;
    std::memcpy(&length, data, sizeof length);
    if (length != sizeof(_tagMotionCellParam) || size - sizeof length < sizeof(_tagMotionCellParam))
        return std::nullopt;
    _tagMotionCellParam cells;
    std::memcpy(&cells, data + sizeof length, sizeof cells);
    return cells;
}

// The channel of a type-8 read buffer (length 1, one byte).
inline std::optional<uint8_t> DecodeMotionConfigRead(const uint8_t* data, size_t size)
{
    uint32_t length = 0;
    if (data == nullptr || size < sizeof length + 1)
        return std::nullopt;
    std::memcpy(&length, data, sizeof length);
    if (length != 1)
        return std::nullopt;
    return data[sizeof length];
}
