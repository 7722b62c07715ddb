#pragma once
// Records of the device administration commands, shared by the client and
// the loopback server: the dispatch command block (2/34) and the device
// status block (2/11). Little-endian; texts are narrow and zero-padded.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

constexpr size_t kDispatchIdBytes = 40;
constexpr size_t kDispatchTextBytes = 256;

// The dispatch command that follows the device IDNO in the 2/34 body.
struct _tagDispatchCommand {
    char szDispatchId[kDispatchIdBytes]; // a GUID text, or the related alarm's id
    int32_t nType;                       // always 1
    int32_t nLongitude;                  // millionths of a degree, 0 for none
    int32_t nLatitude;
    char szText[kDispatchTextBytes];     // no terminator when it fills the field
};

constexpr size_t kDevStatusDisks = 8;

// One disk entry of the status block: sizes in hundredths of a GB.
struct _tagDevStatusDisk {
    int32_t nTotal; // low 24 bits, signed; the top 8 bits carry nothing we read
    int32_t nFree;
};

// The device status block that the 2/11 answer carries.
struct _tagDevStatusInfo {
    char szVersion[64];
    char szDiskNames[64];          // "|"-separated, one piece per disk entry
    int16_t sMachineType;          // 1 or 2
    uint8_t ucReserved1[2];
    int8_t cDiskCount;
    int8_t cChannelCount;
    uint8_t ucReserved2[2];
    char szImei[36];               // valid when cExtras > 0
    int32_t nWirelessPresent;
    int32_t nWirelessType;         // 0 2G ... 5 FDD
    uint8_t ucReserved3[4];
    char szWirelessAddress[32];
    int32_t nWifiPresent;
    char szNetworkName[36];        // valid when cExtras > 0
    char szWifiAddress[32];
    _tagDevStatusDisk Disks[kDevStatusDisks];
    uint32_t uiChannelMaskB;
    uint32_t uiChannelMaskA;
    int32_t nTransferCount;
    uint8_t ucReserved4[9];
    uint8_t ucNetworkType;
    int8_t cExtras;
    uint8_t ucReserved5[5];
};

#pragma pack(pop)

static_assert(sizeof(_tagDispatchCommand) == 308);
static_assert(offsetof(_tagDispatchCommand, nType) == 40);
static_assert(offsetof(_tagDispatchCommand, nLongitude) == 44);
static_assert(offsetof(_tagDispatchCommand, nLatitude) == 48);
static_assert(offsetof(_tagDispatchCommand, szText) == 52);

static_assert(sizeof(_tagDevStatusDisk) == 8);
static_assert(sizeof(_tagDevStatusInfo) == 380);
static_assert(offsetof(_tagDevStatusInfo, szDiskNames) == 64);
static_assert(offsetof(_tagDevStatusInfo, sMachineType) == 128);
static_assert(offsetof(_tagDevStatusInfo, cDiskCount) == 132);
static_assert(offsetof(_tagDevStatusInfo, cChannelCount) == 133);
static_assert(offsetof(_tagDevStatusInfo, szImei) == 136);
static_assert(offsetof(_tagDevStatusInfo, nWirelessPresent) == 172);
static_assert(offsetof(_tagDevStatusInfo, nWirelessType) == 176);
static_assert(offsetof(_tagDevStatusInfo, szWirelessAddress) == 184);
static_assert(offsetof(_tagDevStatusInfo, nWifiPresent) == 216);
static_assert(offsetof(_tagDevStatusInfo, szNetworkName) == 220);
static_assert(offsetof(_tagDevStatusInfo, szWifiAddress) == 256);
static_assert(offsetof(_tagDevStatusInfo, Disks) == 288);
static_assert(offsetof(_tagDevStatusInfo, uiChannelMaskB) == 352);
static_assert(offsetof(_tagDevStatusInfo, uiChannelMaskA) == 356);
static_assert(offsetof(_tagDevStatusInfo, nTransferCount) == 360);
static_assert(offsetof(_tagDevStatusInfo, ucNetworkType) == 373);
static_assert(offsetof(_tagDevStatusInfo, cExtras) == 374);
