#pragma once
// The operator's map objects as the server sends them (marker 672 bytes,
// line 220672 bytes), the in-memory extended marker, and the user's map
// configuration (144 bytes). Little-endian, 32-bit Windows layout.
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
static_assert(sizeof(_tagUserMapConfig) == 144);
static_assert(offsetof(_tagUserMapConfig, nCentreLongitude) == 4);
static_assert(offsetof(_tagUserMapConfig, nCentreLatitude) == 8);
static_assert(offsetof(_tagUserMapConfig, nZoom) == 12);
static_assert(offsetof(_tagUserMapConfig, cReserve) == 16);
