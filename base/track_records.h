#pragma once
// Track records: the 232-byte track point, held in memory by the track
// playback data and written unchanged as the record of a local track file,
// the 60-byte head of that file and the 752-byte point of its older, read-only
// form. Integers little-endian; texts NUL-terminated inside their field (a
// full field has no terminator).
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One track point (232 bytes). Zeroed before it is filled.
struct _VehicleTrack_S {
    char szName[32];             // text delivered ahead of the device number, at most 31 characters
    char szDevIDNO[32];          // device that reported the point
    _tagGPSVehicleGps Gps;       // in map coordinates
    _tagGPSVehicleGps GpsRaw;    // as received; zero in points converted from the older form
    int32_t nDrift;              // 1: an implausible jump, neither drawn nor counted in mileage
    uint32_t uiMileage;          // metres along the track up to this point
    int32_t nTime;               // seconds since 1970 of the packed time, as local time; 0 without year or month
    int32_t nIndex;              // index in its track
    uint8_t ucReserved[8];
};

// Head of a local track file (60 bytes); the points follow it to the end.
struct _tagTrackFileHead {
    char szMagic[16];            // kTrackFileMagic, NUL-padded
    char szVehiName[40];         // system code page; 40 characters fill it without a terminator
    int32_t nVehiID;
};

// A point of the older file form (752 bytes); only these two fields are read.
struct _tagTrackPointOld {
    uint8_t ucReserved1[4];
    char szName[32];
    uint8_t ucReserved2[36];
    _tagGPSVehicleGps Gps;
    uint8_t ucReserved3[608];
};

#pragma pack(pop)

// Magic of the current form, compared with its terminating NUL.
inline constexpr char kTrackFileMagic[] = "20140417k-vel";

static_assert(sizeof(kTrackFileMagic) == 14);
static_assert(sizeof(_VehicleTrack_S) == 232);
static_assert(offsetof(_VehicleTrack_S, szDevIDNO) == 32);
static_assert(offsetof(_VehicleTrack_S, Gps) == 64);
static_assert(offsetof(_VehicleTrack_S, GpsRaw) == 136);
static_assert(offsetof(_VehicleTrack_S, nDrift) == 208);
static_assert(offsetof(_VehicleTrack_S, uiMileage) == 212);
static_assert(offsetof(_VehicleTrack_S, nTime) == 216);
static_assert(offsetof(_VehicleTrack_S, nIndex) == 220);
static_assert(offsetof(_VehicleTrack_S, ucReserved) == 224);
static_assert(offsetof(_VehicleTrack_S, Gps) + offsetof(_tagGPSVehicleGps, uiMileage) == 72);
static_assert(offsetof(_VehicleTrack_S, Gps) + offsetof(_tagGPSVehicleGps, uiStatus1) == 80);
static_assert(offsetof(_VehicleTrack_S, Gps) + offsetof(_tagGPSVehicleGps, nLongitude) == 104);
static_assert(offsetof(_VehicleTrack_S, Gps) + offsetof(_tagGPSVehicleGps, nLatitude) == 108);

static_assert(sizeof(_tagTrackFileHead) == 60);
static_assert(offsetof(_tagTrackFileHead, szVehiName) == 16);
static_assert(offsetof(_tagTrackFileHead, nVehiID) == 56);

static_assert(sizeof(_tagTrackPointOld) == 752);
static_assert(offsetof(_tagTrackPointOld, szName) == 4);
static_assert(offsetof(_tagTrackPointOld, Gps) == 72);
static_assert(offsetof(_tagTrackPointOld, ucReserved3) == 144);
