#pragma once
// Device fence and passage records: the 604-byte fence the platform keeps per
// device (downloaded by type 6 command 64, set by 62, deleted by 66) and the
// 60-byte passage the in-fence track query answers with. Shared by the client
// and the loopback server; integers little-endian, texts NUL-terminated inside
// their field (a full field has no terminator). Bytes without a name belong
// to the platform and pass through unchanged.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)

// Fence (604 bytes): one map area of the operator bound to one device.
struct _tagGPSDevFence {
    uint8_t ucReserved1[4];
    char szDevIDNO[32];          // owning device; empty in a new fence
    uint8_t ucReserved2[8];
    int32_t nAreaID;             // id of an operator marker or line
    int32_t nAreaAlarm;          // 0 none, 1 alarm inside the area, 2 alarm outside
    int32_t nSpeedAlarm;         // same values
    int32_t nMaxSpeed;           // km/h, 0 = no limit
    int32_t nMinSpeed;           // km/h, 0 = no limit
    int32_t nParkAlarm;          // same values
    int32_t nParkDelay;          // seconds, 60 to 9999
    uint8_t ucReserved3[4];
    int32_t nBeginSecond;        // daily arming window, seconds after midnight
    int32_t nEndSecond;
    int32_t nWarnSpeed;          // over-speed warning speed in km/h
    uint8_t ucReserved4[4];
    char szOverSpeedTip[128];    // spoken prompts
    char szWarnSpeedTip[128];
    char szLowSpeedTip[128];
    uint8_t ucReserved5[128];
};

// Passage (60 bytes): one vehicle's way through the searched area.
struct _tagGPSTrackInFence {
    int32_t nVehiID;
    _tagGPSTime EntryTime;       // packed device time
    _tagGPSTime ExitTime;        // year, month and day 0: no exit within the range
    int32_t nEntryLng;           // millionths of a degree
    int32_t nEntryLat;
    int32_t nExitLng;
    int32_t nExitLat;
    uint8_t ucReserved[32];
};

#pragma pack(pop)

static_assert(sizeof(_tagGPSDevFence) == 604);
static_assert(offsetof(_tagGPSDevFence, szDevIDNO) == 4);
static_assert(offsetof(_tagGPSDevFence, ucReserved2) == 36);
static_assert(offsetof(_tagGPSDevFence, nAreaID) == 44);
static_assert(offsetof(_tagGPSDevFence, nAreaAlarm) == 48);
static_assert(offsetof(_tagGPSDevFence, nSpeedAlarm) == 52);
static_assert(offsetof(_tagGPSDevFence, nMaxSpeed) == 56);
static_assert(offsetof(_tagGPSDevFence, nMinSpeed) == 60);
static_assert(offsetof(_tagGPSDevFence, nParkAlarm) == 64);
static_assert(offsetof(_tagGPSDevFence, nParkDelay) == 68);
static_assert(offsetof(_tagGPSDevFence, ucReserved3) == 72);
static_assert(offsetof(_tagGPSDevFence, nBeginSecond) == 76);
static_assert(offsetof(_tagGPSDevFence, nEndSecond) == 80);
static_assert(offsetof(_tagGPSDevFence, nWarnSpeed) == 84);
static_assert(offsetof(_tagGPSDevFence, ucReserved4) == 88);
static_assert(offsetof(_tagGPSDevFence, szOverSpeedTip) == 92);
static_assert(offsetof(_tagGPSDevFence, szWarnSpeedTip) == 220);
static_assert(offsetof(_tagGPSDevFence, szLowSpeedTip) == 348);
static_assert(offsetof(_tagGPSDevFence, ucReserved5) == 476);

static_assert(sizeof(_tagGPSTrackInFence) == 60);
static_assert(offsetof(_tagGPSTrackInFence, EntryTime) == 4);
static_assert(offsetof(_tagGPSTrackInFence, ExitTime) == 8);
static_assert(offsetof(_tagGPSTrackInFence, nEntryLng) == 12);
static_assert(offsetof(_tagGPSTrackInFence, nEntryLat) == 16);
static_assert(offsetof(_tagGPSTrackInFence, nExitLng) == 20);
static_assert(offsetof(_tagGPSTrackInFence, nExitLat) == 24);
static_assert(offsetof(_tagGPSTrackInFence, ucReserved) == 28);

constexpr size_t kGpsDevFenceSize = sizeof(_tagGPSDevFence);
constexpr size_t kGpsTrackInFenceSize = sizeof(_tagGPSTrackInFence);

// Alarm kinds of the area, speed and parking alarms.
constexpr int32_t kFenceAlarmNone = 0;
constexpr int32_t kFenceAlarmInside = 1;
constexpr int32_t kFenceAlarmOutside = 2;

// The id the platform gave the fence: its first four bytes, little-endian.
// A deletion (6/66) names the fence by it.
uint32_t DevFenceId(const _tagGPSDevFence& fence);

// One fence from the start of `data`. False (out untouched) for a null
// pointer or fewer than 604 bytes; bytes after the record are ignored.
bool DecodeDevFence(const void* data, size_t size, _tagGPSDevFence& out);

// The fence download's reply: a little-endian u32 count, then that many
// fences back to back. False (out untouched) for a null pointer, a reply
// shorter than the count, or a count whose records do not fit in `size`.
bool DecodeDevFenceList(const void* data, size_t size, std::vector<_tagGPSDevFence>& out);

// The reply body the decoder above reads: the count, then the records.
std::vector<uint8_t> EncodeDevFenceList(const std::vector<_tagGPSDevFence>& fences);

// One passage from the start of `data`. False (out untouched) for a null
// pointer or fewer than 60 bytes.
bool DecodeTrackInFence(const void* data, size_t size, _tagGPSTrackInFence& out);

// True when the passage left the area within the range: its exit time has a
// non-zero year, month and day.
bool TrackInFenceHasExit(const _tagGPSTrackInFence& passage);
