// The device status block of a 2/11 answer on arbitrary bytes: decoding and
// every text the information window takes from it stay inside the block.
#include "tarvenor/devices/status/dev_status_record.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto info = dev_status::DecodeDevStatus(data, size);
    if (!info)
        return 0;
    const auto rows = dev_status::DiskRows(*info);
    if (rows.size() > kDevStatusDisks)
        std::abort();
    for (const auto& row : rows)
        if (row.name.size() > sizeof info->szDiskNames)
            std::abort();
    size_t texts = dev_status::FieldText(info->szVersion).size() + dev_status::FieldText(info->szImei).size() +
                   dev_status::FieldText(info->szWirelessAddress).size() +
                   dev_status::FieldText(info->szNetworkName).size() + dev_status::FieldText(info->szWifiAddress).size();
    if (texts > 64 + 36 + 32 + 36 + 32)
        std::abort();
    (void)dev_status::WirelessTypeText(info->nWirelessType);
    (void)dev_status::MachineTypeTextId(info->sMachineType, info->nWirelessType);
    for (int i = 0; i < info->cChannelCount; ++i)
        (void)dev_status::ChannelOn(info->uiChannelMaskA, i);
    return 0;
}
