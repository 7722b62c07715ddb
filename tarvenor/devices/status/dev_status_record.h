#pragma once
// The device status block of the 2/11 answer, read with bounds checks, and
// what the device information window shows of it: disk rows, channel states,
// the wireless type and the machine type. Depends on nothing but base.
#include "base/devadmin_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dev_status {

// Language ids of the machine type and the channel states.
inline constexpr int kTextMachineDisk2 = 63028;
inline constexpr int kTextMachineDisk3 = 63034;
inline constexpr int kTextMachineOther = 63033;
inline constexpr int kTextMachineType2 = 69429;
inline constexpr int kTextChannelOn = 39820;
inline constexpr int kTextChannelOff = 39821;

// The record from an answer's block; none when the block is shorter.
std::optional<_tagDevStatusInfo> DecodeDevStatus(const void* data, size_t size);

// A text field up to its first zero or its end.
std::string FieldText(const char* field, size_t size);
template <size_t N> std::string FieldText(const char (&field)[N]) { return FieldText(field, N); }

struct DiskRow {
    int number = 0;      // from 1 over the rows shown
    std::string total;   // "%.2f (GB)"
    std::string free;
    std::string name;
};

// The disks shown: at most 8 entries of the count, those with a positive
// 24-bit total; entry n takes the n-th name piece (the last piece when fewer).
std::vector<DiskRow> DiskRows(const _tagDevStatusInfo& info);
// Piece n (from 1) of a "|"-separated text; the last piece past the end.
std::string DiskNamePiece(const std::string& names, int n);
// The signed 24-bit total of an entry.
int32_t DiskTotal24(int32_t total);

// "2G" ... "FDD"; empty for any other type.
const char* WirelessTypeText(int32_t type);
// The machine type's language id by the device's disk type; 0 for empty.
int MachineTypeTextId(int machineType, int diskType);
// Channel i's state in a mask: only the low 16 bits count.
bool ChannelOn(uint32_t mask, int channel);

} // namespace dev_status
