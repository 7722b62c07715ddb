#pragma once
// What a panel was handed: vehicle, alarm records, check-post record, text.
#include <cstdint>
#include <string>
#include <vector>

namespace jt808 {

struct PageData {
    int vehicleId = 0;
    std::vector<uint8_t> alarms;    // whole 748-byte records
    std::vector<uint8_t> checkPost; // 596 bytes, or empty
    std::string handlingText;

    int AlarmCount() const;
    // The alarm id (36 bytes at 32) of a record, up to its terminator.
    std::string AlarmId(int index) const;
    // The device number (32 bytes at 0) of a record, up to its terminator.
    std::string AlarmDevice(int index) const;
    // The inquiry text of the check-post record (at 44, 476 bytes) and its sender (at 0, 40 bytes).
    std::string CheckPostText() const;
    std::string CheckPostSender() const;
    // Lines for the panel's summary box.
    std::string Summary(int kind) const;
};

// A field of bytes up to its first zero.
std::string FieldText(const uint8_t* field, size_t size);

} // namespace jt808
