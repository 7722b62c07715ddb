#pragma once
// Coordinate conversion of the map component: plain C entry point.
//
// Systems: 0 WGS-84, 1 GCJ-02, 2 the second offset (on top of GCJ-02),
// 3 GCJ-02 as marker records of one map type name it.
#if defined(MAPVIEW_BUILD)
#define MAPVIEW_CONVERT_API __attribute__((visibility("default")))
#else
#define MAPVIEW_CONVERT_API
#endif

extern "C" {

// Converts a pair of degrees from one system to another. 0 when both
// outputs hold the converted pair; non-zero (outputs untouched) for a null
// output, an unknown system or a pair outside -180..180 / -90..90.
MAPVIEW_CONVERT_API int MAP_ConvertGps(int fromType, double longitude, double latitude, int toType,
                                       double* outLongitude, double* outLatitude);

} // extern "C"
