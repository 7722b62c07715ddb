#pragma once
// The recording container: a 512-byte head, then one record per frame. The
// same layout serves local recordings and downloaded playback files.
//
// Records: video (key or other) {u32 tag; u32 length; 8 zero bytes; u64
// stamp; 8 zero bytes} + data; audio {u32 tag; u32 length; u64 stamp} + data;
// other data {u32 tag; u32 length; 8 zero bytes} + data. Little-endian.
#include "base/media_tags.h"
#include "components/libplaycore/playcore.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace playcore {

static_assert(std::endian::native == std::endian::little, "the layouts are read in place");

constexpr uint32_t kRecMagic = 0x12345678;
constexpr uint32_t kRecVersion = 8;
constexpr size_t kRecHeadBytes = 512;
constexpr size_t kRecHeadUsedBytes = 456; // the rest is zero

// Frame tags of the records: those of base/media_tags.h.

// Date and time of day, year counted from 2000.
struct RecTime {
    uint8_t year, month, day, hour, minute, second;
};
static_assert(sizeof(RecTime) == 6);

struct RecFileHead {
    uint32_t magic;          // 0: kRecMagic
    uint32_t version;        // 4: 8
    uint8_t zero8[29];       // 8
    RecTime start;           // 37
    RecTime end;             // 43
    uint8_t one49[3];        // 49: 1, 1, 1
    uint8_t zero52;          // 52
    uint8_t one53;           // 53: 1
    uint16_t one54;          // 54: 1
    uint8_t one56;           // 56: 1
    uint8_t zero57[3];       // 57
    uint32_t one60;          // 60: 1
    uint32_t one64;          // 64: 1
    uint32_t zero68;         // 68
    uint32_t zero72;         // 72
    uint32_t channel;        // 76: channel of a local recording (0 in downloads)
    uint8_t zero80[100];     // 80
    uint32_t info36;         // 180: stream information words of a download
    uint32_t info52;         // 184
    uint32_t info40;         // 188
    uint32_t info44;         // 192
    uint32_t info48;         // 196
    uint8_t zero200[72];     // 200
    uint8_t info60;          // 272
    uint8_t zero273[239];    // 273
};
static_assert(sizeof(RecFileHead) == kRecHeadBytes);
static_assert(offsetof(RecFileHead, version) == 4);
static_assert(offsetof(RecFileHead, start) == 37);
static_assert(offsetof(RecFileHead, end) == 43);
static_assert(offsetof(RecFileHead, one49) == 49);
static_assert(offsetof(RecFileHead, one53) == 53);
static_assert(offsetof(RecFileHead, one54) == 54);
static_assert(offsetof(RecFileHead, one56) == 56);
static_assert(offsetof(RecFileHead, one60) == 60);
static_assert(offsetof(RecFileHead, one64) == 64);
static_assert(offsetof(RecFileHead, zero72) == 72);
static_assert(offsetof(RecFileHead, channel) == 76);
static_assert(offsetof(RecFileHead, info36) == 180);
static_assert(offsetof(RecFileHead, info52) == 184);
static_assert(offsetof(RecFileHead, info48) == 196);
static_assert(offsetof(RecFileHead, info60) == 272);

struct RecVideoHead {
    uint32_t tag;
    uint32_t length;
    uint8_t zero8[8];
    uint64_t stamp; // 16
    uint8_t zero24[8];
};
static_assert(sizeof(RecVideoHead) == 32);
static_assert(offsetof(RecVideoHead, stamp) == 16);

struct RecAudioHead {
    uint32_t tag;
    uint32_t length;
    uint64_t stamp; // 8
};
static_assert(sizeof(RecAudioHead) == 16);
static_assert(offsetof(RecAudioHead, stamp) == 8);

struct RecDataHead {
    uint32_t tag;
    uint32_t length;
    uint8_t zero8[8];
};
static_assert(sizeof(RecDataHead) == 16);

constexpr size_t kRecMaxRecordHead = sizeof(RecVideoHead);

// One record found in a file.
struct RecRecord {
    uint64_t offset = 0;   // of the record head
    uint32_t tag = 0;
    uint32_t headSize = 0;
    uint32_t length = 0;   // data bytes after the head
    uint64_t stamp = 0;    // microseconds; data records carry none (0)
    bool hasStamp = false;

    uint64_t DataOffset() const { return offset + headSize; }
    uint64_t End() const { return offset + headSize + length; }
    bool IsVideo() const { return tag == kTagKeyVideo || tag == kTagVideo; }
    bool IsKey() const { return tag == kTagKeyVideo; }
};

// A head with the constant fields set and both times zero.
RecFileHead MakeEmptyHead();
// Reads a head from bytes; nothing when fewer than 512 or the magic differs.
std::optional<RecFileHead> DecodeHead(const uint8_t* bytes, size_t available);

// Head size of a record tag; 0 for a tag the container does not hold.
size_t RecordHeadSize(uint32_t tag);
// The record tag of a player frame code; nothing for codes not stored.
std::optional<uint32_t> TagOfFrameCode(uint32_t code);
// The player frame code of a record tag.
uint32_t FrameCodeOfTag(uint32_t tag);

// Writes the record head into out (kRecMaxRecordHead bytes); its size, 0 for an unknown tag.
size_t EncodeRecordHead(uint32_t tag, uint32_t length, uint64_t stamp, uint8_t* out);
// Reads the record head at offset from the available bytes: nothing when the
// tag is unknown or the head is not whole. The length is not checked here.
std::optional<RecRecord> DecodeRecordHead(const uint8_t* bytes, size_t available, uint64_t offset);

// Times.
RecTime RecTimeFromSystemTime(const PLAYCORE_SYSTEMTIME& time);
PLAYCORE_SYSTEMTIME SystemTimeFromRecTime(const RecTime& time);
// time + seconds (whole calendar arithmetic, no time zone).
RecTime AddSeconds(const RecTime& time, int64_t seconds);
RecTime LocalRecTimeNow();
bool IsZero(const RecTime& time);

} // namespace playcore
