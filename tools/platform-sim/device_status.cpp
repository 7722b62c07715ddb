/*
 * Fills a device status block with made-up but repeatable values, nearly all computed from the
 * device's id by remainders, so the same device reports the same block each time.
 */
#include "tools/platform-sim/device_status.h"

#include "tools/platform-sim/fleet.h"

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

// Zero filling first and copying at most N - 1 bytes keeps the field terminated; longer text is
// cut.
template <size_t N> void PutStatusText(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

} // namespace

_tagDevStatusInfo DemoDeviceStatus(const FleetDevice& device)
{
    _tagDevStatusInfo info{};
    const int n = device.id;
    PutStatusText(info.szVersion, "V3." + std::to_string(n % 10) + ".2-" + device.deviceId);
    info.sMachineType = static_cast<int16_t>(n % 2 == 0 ? 2 : 1);
    // Two disks, the second one of every third device empty.
    const int disks = 2 + n % 2;
    info.cDiskCount = static_cast<int8_t>(disks);
    PutStatusText(info.szDiskNames, disks == 3 ? "SD1|SD2|HDD" : "SD1|HDD");
    for (int i = 0; i < disks; ++i) {
        // Device 3 has three disks and an empty SD2; device 6 has two, so its empty one is the
        // HDD.
        const bool empty = i == 1 && n % 3 == 0;
        info.Disks[i].nTotal = empty ? 0 : 3200 * (i + 1) + n;
        info.Disks[i].nFree = empty ? 0 : 1000 * (i + 1);
    }
    info.cChannelCount = static_cast<int8_t>(device.channels);
    // Channel i is recording (A) except every third one; all but the last have a signal (B).
    for (int i = 0; i < device.channels && i < 16; ++i) {
        // With 4 channels, mask A gets bits 0, 1 and 3 (0xB) and mask B bits 0 to 2 (0x7).
        if (i % 3 != 2)
            info.uiChannelMaskA |= 1u << i;
        if (i + 1 < device.channels)
            info.uiChannelMaskB |= 1u << i;
    }
    info.nWirelessPresent = 1;
    info.nWirelessType = n % 6;
    // The last part runs from 1 to 250; device 250 starts again at 1 with the third part raised by
    // one.
    PutStatusText(info.szWirelessAddress, "10.64." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1));
    info.nWifiPresent = n % 2;
    PutStatusText(info.szWifiAddress, "192.0.2." + std::to_string(n % 250 + 1));
    PutStatusText(info.szNetworkName, "depot-" + std::to_string(n % 4));
    char imei[20];
    // Four fixed digits and eleven padded ones make 15, which leaves room for the terminator.
    std::snprintf(imei, sizeof imei, "8600%011d", n);
    PutStatusText(info.szImei, imei);
    info.nTransferCount = n * 3;
    info.ucNetworkType = static_cast<uint8_t>(n % 4);
    info.cExtras = 1;
    return info;
}

} // namespace sim
