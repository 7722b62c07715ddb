#pragma once
// The remembered terminal user of a vehicle: one 20-byte record of the
// per-user "DevUserInfo" file, a plain run of records without header.
// Narrow texts in the ANSI code page, 7 bytes and a zero byte each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

constexpr size_t kDevUserTextBytes = 8;
constexpr size_t kDevUserTextChars = 7;

#pragma pack(push, 1)
struct _tagDevUserInfo {
    int32_t nVehiID;
    char szUser[kDevUserTextBytes];
    char szPassword[kDevUserTextBytes]; // written zero here; older files may hold one
};
#pragma pack(pop)

static_assert(sizeof(_tagDevUserInfo) == 20);
static_assert(offsetof(_tagDevUserInfo, nVehiID) == 0);
static_assert(offsetof(_tagDevUserInfo, szUser) == 4);
static_assert(offsetof(_tagDevUserInfo, szPassword) == 12);

// The whole records of a file's bytes; a trailing piece shorter than a
// record is ignored.
inline std::vector<_tagDevUserInfo> DecodeDevUserRecords(const uint8_t* data, size_t size)
{
    std::vector<_tagDevUserInfo> records;
    records.reserve(size / sizeof(_tagDevUserInfo));
    for (size_t at = 0; at + sizeof(_tagDevUserInfo) <= size; at += sizeof(_tagDevUserInfo)) {
        _tagDevUserInfo record;
        std::memcpy(&record, data + at, sizeof record);
        records.push_back(record);
    }
    return records;
}
