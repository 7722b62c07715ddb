/*
 * Turns the raw device status block into a typed record and derives the texts, numbers and ids
 * that the information window shows. DecodeDevStatus comes first, as DiskRows works on the record
 * it returns. The fields are not trusted to be well formed: text may lack its terminator, the disk
 * count may be out of range, and only 24 bits of a disk total count.
 */
#include "tarvenor/devices/status/dev_status_record.h"

#include "base/command_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The answer's block is copied byte for byte into the struct, so a change of its layout that
// alters the size must stop the build.
static_assert(sizeof(_tagDevStatusInfo) == kMngCmdStatusBytes);
static_assert(sizeof(_tagDispatchCommand) == kMngCmdDispatchBytes);

namespace dev_status {

std::optional<_tagDevStatusInfo> DecodeDevStatus(const void* data, size_t size)
{
    if (!data || size < sizeof(_tagDevStatusInfo))
        return std::nullopt;
    // Copying avoids any demand on the block's alignment and leaves the record independent of the
    // answer's memory. Extra bytes of a longer block are ignored.
    _tagDevStatusInfo info;
    std::memcpy(&info, data, sizeof info);
    return info;
}

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

int32_t DiskTotal24(int32_t total)
{
    // The top byte is dropped and bit 23 is the sign: 0xFF000064 gives 100, 0x00FFFFFF gives -1.
    const uint32_t low = static_cast<uint32_t>(total) & 0xFFFFFFu;
    return (low & 0x800000u) ? static_cast<int32_t>(low) - 0x1000000 : static_cast<int32_t>(low);
}

std::string DiskNamePiece(const std::string& names, int n)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // At least one piece is always stored, even for an empty text, so back() below has an element.
    // Two bars in a row give an empty piece.
    for (;;) {
        const size_t bar = names.find('|', start);
        pieces.push_back(names.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    if (n < 1)
        return {};
    return static_cast<size_t>(n) <= pieces.size() ? pieces[static_cast<size_t>(n) - 1] : pieces.back();
}

std::vector<DiskRow> DiskRows(const _tagDevStatusInfo& info)
{
    std::vector<DiskRow> rows;
    const std::string names = FieldText(info.szDiskNames);
    const int count = info.cDiskCount < 0 ? 0 : std::min<int>(info.cDiskCount, static_cast<int>(kDevStatusDisks));
    for (int i = 0; i < count; ++i) {
        const int32_t total = DiskTotal24(info.Disks[i].nTotal);
        if (total <= 0)
            continue;
        char totalText[48];
        char freeText[48];
        std::snprintf(totalText, sizeof totalText, "%.2f (GB)", total / 100.0);
        std::snprintf(freeText, sizeof freeText, "%.2f (GB)", info.Disks[i].nFree / 100.0);
        // The number counts shown rows but the name follows the entry's own position. If entry 0
        // has total 0 and entry 1 has 12345, the only row is number 1, "123.45 (GB)", with the
        // second name.
        rows.push_back(DiskRow{static_cast<int>(rows.size()) + 1, totalText, freeText, DiskNamePiece(names, i + 1)});
    }
    return rows;
}

const char* WirelessTypeText(int32_t type)
{
    static const char* const kTypes[] = {"2G", "3G-EVDO", "3G-WCDMA", "TD-WCDMA", "TD-LTE", "FDD"};
    return type >= 0 && type < 6 ? kTypes[type] : "";
}

int MachineTypeTextId(int machineType, int diskType)
{
    if (machineType == 1) {
        if (diskType == 2)
            return kTextMachineDisk2;
        return diskType == 3 ? kTextMachineDisk3 : kTextMachineOther;
    }
    return machineType == 2 ? kTextMachineType2 : 0;
}

bool ChannelOn(uint32_t mask, int channel)
{
    // The range is tested before the shift, because shifting by a negative amount or by 32 and
    // more is undefined.
    return channel >= 0 && channel < 16 && ((mask >> channel) & 1u) != 0;
}

} // namespace dev_status
