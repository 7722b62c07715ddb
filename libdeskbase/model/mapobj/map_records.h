#pragma once
// The operator's map objects as the server sends them (marker 672 bytes,
// line 220672 bytes), the in-memory extended marker, and the user's map
// configuration (144 bytes), and the 700-byte area of the multi-area vehicle
// search, which wraps a marker. Little-endian, 32-bit Windows layout.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

// Kinds of map objects.
enum EMapMarkerKind {
    MAP_MARKER_POINT = 1,
    MAP_MARKER_RECTANGLE = 2,
    MAP_MARKER_POLYGON = 3,
    MAP_MARKER_LINE = 4,
    MAP_MARKER_CIRCLE = 10,
};

constexpr int kMapMarkerListBytes = 256;
constexpr int kMapLineListBytes = 110000;

#pragma pack(push, 4)
struct _tagGPSMapMarker {
    int32_t nID;             // key of the store
    int32_t nType;           // EMapMarkerKind
    int32_t nMarkerType;     // category chosen for the marker
    uint8_t cReserve0[4];
    int32_t nShare;          // sharing choice
    char szName[32];         // UTF-8 or ANSI as the store's format flag says
    char szJingDu[kMapMarkerListBytes]; // longitudes, "," separated degrees (a circle: centre first)
    char szWeiDu[kMapMarkerListBytes];  // latitudes
    char szColor[10];        // "FF0000"
    char szRemark[64];       // description, encoded as the name
    uint16_t usRadiusLow;    // circle radius in metres, low 16 bits
    uint16_t usMapType;      // map type the coordinates were entered in
    uint8_t ucFlag;          // set by the marker dialog
    uint8_t cReserve1[5];
    uint16_t usRadiusHigh;   // circle radius, high 16 bits
    uint8_t cReserve2[22];
};

struct _tagGPSMapLine {
    _tagGPSMapMarker marker; // kind 4; its lists at 52 and 308 are not used
    char szJingDu[kMapLineListBytes];
    char szWeiDu[kMapLineListBytes];
};

struct _tagUserMapConfig {
    int32_t nMapType;
    int32_t nCentreLongitude; // millionths of a degree; 0: no centre
    int32_t nCentreLatitude;
    int32_t nZoom;
    uint8_t cReserve[128];    // kept and handed on whole
};

// Area types of the multi-area vehicle search.
enum ESearchAreaType {
    SEARCH_AREA_PASS = 0,    // an area the track passes through
    SEARCH_AREA_START = 1,
    SEARCH_AREA_END = 2,
};

// One area of the multi-area vehicle search (700 bytes); the map pane draws it
// from this record. The area store sets the marker's id (the area id), kind
// (2), colour and map type.
struct _tagSearchAreaInfo {
    _tagGPSMapMarker marker;
    int32_t nShown;           // 0/1: drawn on the map
    int32_t nAreaType;        // ESearchAreaType
    SYSTEMTIME stRefTime;     // reference time of a start or end area
    int32_t nSpanSeconds;     // half-width of its time window
};
#pragma pack(pop)

// In memory only: for a line (kind 4) the lists; else both null and the
// coordinates are the header's lists.
struct _tagGPSMapMarkerEx {
    _tagGPSMapMarker marker;
    char* pJingDu;
    char* pWeiDu;
};

static_assert(sizeof(_tagGPSMapMarker) == 672);
static_assert(offsetof(_tagGPSMapMarker, nType) == 4);
static_assert(offsetof(_tagGPSMapMarker, nMarkerType) == 8);
static_assert(offsetof(_tagGPSMapMarker, nShare) == 16);
static_assert(offsetof(_tagGPSMapMarker, szName) == 20);
static_assert(offsetof(_tagGPSMapMarker, szJingDu) == 52);
static_assert(offsetof(_tagGPSMapMarker, szWeiDu) == 308);
static_assert(offsetof(_tagGPSMapMarker, szColor) == 564);
static_assert(offsetof(_tagGPSMapMarker, szRemark) == 574);
static_assert(offsetof(_tagGPSMapMarker, usRadiusLow) == 638);
static_assert(offsetof(_tagGPSMapMarker, usMapType) == 640);
static_assert(offsetof(_tagGPSMapMarker, ucFlag) == 642);
static_assert(offsetof(_tagGPSMapMarker, usRadiusHigh) == 648);
static_assert(sizeof(_tagGPSMapLine) == 220672);
static_assert(offsetof(_tagGPSMapLine, szJingDu) == 672);
static_assert(offsetof(_tagGPSMapLine, szWeiDu) == 110672);
static_assert(sizeof(_tagSearchAreaInfo) == 700);
static_assert(offsetof(_tagSearchAreaInfo, nShown) == 672);
static_assert(offsetof(_tagSearchAreaInfo, nAreaType) == 676);
static_assert(offsetof(_tagSearchAreaInfo, stRefTime) == 680);
static_assert(offsetof(_tagSearchAreaInfo, nSpanSeconds) == 696);
static_assert(sizeof(_tagUserMapConfig) == 144);
static_assert(offsetof(_tagUserMapConfig, nCentreLongitude) == 4);
static_assert(offsetof(_tagUserMapConfig, nCentreLatitude) == 8);
static_assert(offsetof(_tagUserMapConfig, nZoom) == 12);
static_assert(offsetof(_tagUserMapConfig, cReserve) == 16);
