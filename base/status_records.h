#pragma once
// Vehicle status records as the platform pushes and returns them: the
// 104-byte running state, the 552-byte extended state and the 748-byte alarm
// record, and the status-poll request (type 2, command 13). Shared by the
// client and the loopback server; integers little-endian.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Packed device time (4 bytes): bits 0-5 year - 2000, 6-9 month, 10-14 day,
// 15-19 hour, 20-25 minute, 26-31 second. Decoded by shifts; never compared
// as an integer, since the year sits in the lowest bits.
struct _tagGPSTime {
    uint32_t uiValue;

    constexpr _tagGPSTime(uint32_t value = 0) : uiValue(value) {}
    constexpr operator uint32_t() const { return uiValue; }

    constexpr int Year() const { return static_cast<int>(uiValue & 0x3Fu); } // years since 2000
    constexpr int Month() const { return static_cast<int>((uiValue >> 6) & 0xFu); }
    constexpr int Day() const { return static_cast<int>((uiValue >> 10) & 0x1Fu); }
    constexpr int Hour() const { return static_cast<int>((uiValue >> 15) & 0x1Fu); }
    constexpr int Minute() const { return static_cast<int>((uiValue >> 20) & 0x3Fu); }
    constexpr int Second() const { return static_cast<int>((uiValue >> 26) & 0x3Fu); }
};

// Position and status block (72 bytes).
struct _tagGPSVehicleGps {
    _tagGPSTime GpsTime;     // packed time, see GpsTimePack
    uint32_t uiSpeedFuel;    // bits 0-13 speed in 0.1 km/h, 14-31 fuel
    uint32_t uiMileage;      // metres
    uint32_t uiDirection;    // bits 0-8 heading in degrees
    uint32_t uiStatus1;      // bit 0 position valid, bit 1 ACC on
    uint32_t uiStatus2;
    uint32_t uiStatus3;
    uint32_t uiStatus4;
    int16_t sTemperature[4];
    int32_t nLongitude;      // millionths of a degree, east positive
    int32_t nLatitude;       // millionths of a degree, north positive
    int16_t sAltitude;
    uint16_t usSatellite;
    int32_t nStateDuration;
    uint8_t ucReserved1[4];
    uint32_t uiObd1;
    uint32_t uiObd2;
    uint8_t ucReserved2[4];
};

// The running-state record (104 bytes).
struct _GPSVehicleState {
    char szDevIDNO[32];
    _tagGPSVehicleGps Gps;
};

// Extended alarm data of a vehicle (260 bytes), the alarm state block of the
// extended state record. Only the fields below are read.
struct _tagGPSVehicleStateExDataAlarm {
    uint32_t uiExFlags;      // bit 0 group 1, bit 1 group 2, bit 2 group 3, bit 5 group 4
    int32_t nExLevel1;
    int32_t nExValue1;
    uint8_t ucUnused1[8];
    int32_t nExLevel2;
    int32_t nExValue2;
    int32_t nExFlag2;
    uint8_t ucUnused2[4];
    int32_t nExValue3a;
    int32_t nExValue3b;      // seconds
    int32_t nExKind3;
    uint8_t ucUnused3[36];
    int32_t nExValue4;
    uint8_t ucUnused4[172];
};

// The extended state record (552 bytes).
struct _tagVehiStateExData {
    char szDevIDNO[32];
    uint8_t ucUnused1[4];
    uint32_t uiDataKind;     // 1: the alarm state block is valid
    uint8_t ucAlarmState[260]; // _tagGPSVehicleStateExDataAlarm
    uint8_t ucUnused2[252];
};

// The alarm record (748 bytes; longer records keep these 748 first bytes).
struct _tagGPSVehicleAlarm {
    char szDevIDNO[32];
    char szAlarmId[36];
    _tagGPSVehicleGps Gps;
    uint32_t AlarmTime;      // packed time
    int16_t sAlarmType;
    int16_t sSubType;
    int32_t nParam1;
    int32_t nParam2;
    int32_t nParam3;
    int32_t nParam4;
    char szDesc[256];
    uint16_t usFileType;
    uint16_t usDiskType;
    uint32_t EndTime;        // packed time
    char szText[259];
    uint8_t ucFlag;
    uint8_t ucReserved[60];
};

// Head of the status-poll request; count device ids of 32 bytes follow.
struct _tagStatusReq {
    uint32_t uiCount;
    uint32_t uiZero;
};

// One entry of a subscription device list.
struct _tagSubsDevice {
    char szDevIDNO[32];
    uint32_t uiValue;
};

#pragma pack(pop)

static_assert(sizeof(_tagGPSTime) == 4);
static_assert(sizeof(_tagGPSVehicleGps) == 72);
static_assert(offsetof(_tagGPSVehicleGps, uiSpeedFuel) == 4);
static_assert(offsetof(_tagGPSVehicleGps, uiMileage) == 8);
static_assert(offsetof(_tagGPSVehicleGps, uiDirection) == 12);
static_assert(offsetof(_tagGPSVehicleGps, uiStatus1) == 16);
static_assert(offsetof(_tagGPSVehicleGps, uiStatus2) == 20);
static_assert(offsetof(_tagGPSVehicleGps, sTemperature) == 32);
static_assert(offsetof(_tagGPSVehicleGps, nLongitude) == 40);
static_assert(offsetof(_tagGPSVehicleGps, nLatitude) == 44);
static_assert(offsetof(_tagGPSVehicleGps, sAltitude) == 48);
static_assert(offsetof(_tagGPSVehicleGps, usSatellite) == 50);
static_assert(offsetof(_tagGPSVehicleGps, nStateDuration) == 52);
static_assert(offsetof(_tagGPSVehicleGps, uiObd1) == 60);
static_assert(offsetof(_tagGPSVehicleGps, uiObd2) == 64);

static_assert(sizeof(_GPSVehicleState) == 104);
static_assert(offsetof(_GPSVehicleState, Gps) == 32);

static_assert(sizeof(_tagGPSVehicleStateExDataAlarm) == 260);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExLevel1) == 4);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExValue1) == 8);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExLevel2) == 20);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExValue2) == 24);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExFlag2) == 28);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExValue3a) == 36);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExValue3b) == 40);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExKind3) == 44);
static_assert(offsetof(_tagGPSVehicleStateExDataAlarm, nExValue4) == 84);

static_assert(sizeof(_tagVehiStateExData) == 552);
static_assert(offsetof(_tagVehiStateExData, uiDataKind) == 36);
static_assert(offsetof(_tagVehiStateExData, ucAlarmState) == 40);
static_assert(offsetof(_tagVehiStateExData, ucUnused2) == 300);

static_assert(sizeof(_tagGPSVehicleAlarm) == 748);
static_assert(offsetof(_tagGPSVehicleAlarm, szAlarmId) == 32);
static_assert(offsetof(_tagGPSVehicleAlarm, Gps) == 68);
static_assert(offsetof(_tagGPSVehicleAlarm, Gps) + offsetof(_tagGPSVehicleGps, nLongitude) == 108);
static_assert(offsetof(_tagGPSVehicleAlarm, AlarmTime) == 140);
static_assert(offsetof(_tagGPSVehicleAlarm, sAlarmType) == 144);
static_assert(offsetof(_tagGPSVehicleAlarm, sSubType) == 146);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam1) == 148);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam2) == 152);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam3) == 156);
static_assert(offsetof(_tagGPSVehicleAlarm, nParam4) == 160);
static_assert(offsetof(_tagGPSVehicleAlarm, szDesc) == 164);
static_assert(offsetof(_tagGPSVehicleAlarm, usFileType) == 420);
static_assert(offsetof(_tagGPSVehicleAlarm, usDiskType) == 422);
static_assert(offsetof(_tagGPSVehicleAlarm, EndTime) == 424);
static_assert(offsetof(_tagGPSVehicleAlarm, szText) == 428);
static_assert(offsetof(_tagGPSVehicleAlarm, ucFlag) == 687);

static_assert(sizeof(_tagStatusReq) == 8);
static_assert(sizeof(_tagSubsDevice) == 36);

constexpr uint32_t kGpsStatus1Valid = 1u << 0;
constexpr uint32_t kGpsStatus1Acc = 1u << 1;
// The position is the last fix kept, not a current one.
constexpr uint32_t kGpsStatus2LastFix = 1u << 18;

// Packs a calendar time into the 32-bit device time.
constexpr uint32_t GpsTimePack(int year, int month, int day, int hour, int minute, int second)
{
    return (static_cast<uint32_t>(year - 2000) & 0x3F) | ((static_cast<uint32_t>(month) & 0xF) << 6) |
           ((static_cast<uint32_t>(day) & 0x1F) << 10) | ((static_cast<uint32_t>(hour) & 0x1F) << 15) |
           ((static_cast<uint32_t>(minute) & 0x3F) << 20) | ((static_cast<uint32_t>(second) & 0x3F) << 26);
}
