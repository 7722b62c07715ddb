#pragma once
// The alarm store's entries and the keys it finds alarms by. An alarm id is
// the 36 bytes at offset 32 of the alarm record, compared whole: it is never
// read as a terminated text.
#include "base/status_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// The key of the alarm-type table, the user's alarm shield and the classes:
// for type 113 (custom alarms) sub-type * 65536 + 113, else the type.
constexpr int kCustomAlarmType = 113;
constexpr int AlarmTypeKey(int type, int subType)
{
    return type == kCustomAlarmType ? subType * 65536 + kCustomAlarmType : type;
}
inline int AlarmTypeKey(const _tagGPSVehicleAlarm& record) { return AlarmTypeKey(record.sAlarmType, record.sSubType); }

// The device number of a record: its first 32 bytes, up to a zero.
inline std::string AlarmDeviceNumber(const _tagGPSVehicleAlarm& record)
{
    return std::string(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof(record.szDevIDNO)));
}

// An alarm id, all 36 bytes.
struct AlarmIdKey {
    std::array<char, sizeof(_tagGPSVehicleAlarm::szAlarmId)> bytes{};

    static AlarmIdKey Of(const _tagGPSVehicleAlarm& record)
    {
        AlarmIdKey key;
        std::memcpy(key.bytes.data(), record.szAlarmId, key.bytes.size());
        return key;
    }
    // From a caller's id of up to 36 bytes (a shorter text is zero-padded).
    static AlarmIdKey FromText(const char* id, size_t length)
    {
        AlarmIdKey key;
        if (id)
            std::memcpy(key.bytes.data(), id, length < key.bytes.size() ? length : key.bytes.size());
        return key;
    }
    bool IsEmpty() const { return bytes[0] == 0; }
    bool operator==(const AlarmIdKey&) const = default;
    auto operator<=>(const AlarmIdKey&) const = default;
};

struct AlarmIdHash {
    size_t operator()(const AlarmIdKey& key) const
    {
        // FNV-1a over the 36 bytes.
        uint64_t hash = 1469598103934665603ull;
        for (char c : key.bytes) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }
};

// Texts set over cells of a row, by column; they stay with the alarm when
// rows above it go.
using AlarmCellTexts = std::map<int, std::wstring>;

// Generation 6: one entry per received record.
struct _tagAlarmEntry {
    uint64_t serial = 0;                          // the store's number of the row, never reused
    std::unique_ptr<_tagGPSVehicleAlarm> record;  // the store's copy
    _tagGPSVehicleGps position{};                 // as received (zero when none was given)
    AlarmCellTexts cellTexts;                     // texts set over the row's own
};

// Generation 7: the start and the end record of one alarm id.
struct _tagAlarmPair {
    uint64_t serial = 0;  // the store's number of the row, never reused
    std::unique_ptr<_tagGPSVehicleAlarm> start;
    std::unique_ptr<_tagGPSVehicleAlarm> end;
    _tagGPSVehicleGps startPosition{};
    _tagGPSVehicleGps endPosition{};
    uint8_t handled = 0;
    uint8_t confirmed = 0;
    AlarmCellTexts cellTexts;  // texts set over the row's own

    // The end record when there is one, else the start record (may be null).
    const _tagGPSVehicleAlarm* Record() const { return end ? end.get() : start.get(); }
};
