#pragma once
// Which coordinate system a map type draws in, and conversions of positions,
// marker lists and coordinate texts into it through the map component.
// One process-wide object without data of its own.
//
// Systems: 0 the terminals' (WGS-84), 1 and 2 the two offset systems; the
// component also takes 3 (see components/libmapview/mapview_convert.h).
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <string>

struct _tagGPSMapMarker;

class DESKBASE_API CGpsConvert {
public:
    CGpsConvert() = default;
    virtual ~CGpsConvert() = default;
    // Copying copies nothing: there is nothing to copy.
    CGpsConvert(const CGpsConvert&) {}
    CGpsConvert& operator=(const CGpsConvert&) { return *this; }

    int GetCurMapType();    // setting 9, the map pane's map type
    int GetCurMapGPSType(); // its coordinate system
    int MapType2MapGPSType(int mapType);
    // 1 when both draw in the same system (or either is -1), else 0.
    int CompareMapType(int mapType1, int mapType2);
    // The map pane's map type against the geocoder's (setting 203).
    int CompareDefautlMapType();

    // MAP_ConvertGps: 0 when the outputs hold the converted pair.
    int Convert(int fromType, double lng, double lat, int toType, double& outLng, double& outLat);

    // Convert the record's nLongitude/nLatitude in place, taken as system 0:
    // for the map pane's map type, for the given map type, or (Ex) for the
    // geocoder's map type. The device type is not used; a device number that
    // no device of the device manager has leaves the record unchanged.
    void GPSConvert(const char* devIDNO, _tagGPSVehicleGps* gps);
    void GPSConvert(int devType, _tagGPSVehicleGps* gps);
    void GPSConvert(int devType, _tagGPSVehicleGps* gps, int mapType);
    // The same with the map type's system already known (MapType2MapGPSType
    // reads the language setting): for callers that convert many positions.
    void GPSConvertTo(int mapGpsType, int mapType, _tagGPSVehicleGps* gps);
    void GPSConvertEx(const char* devIDNO, _tagGPSVehicleGps* gps);
    void GPSConvertEx(int devType, _tagGPSVehicleGps* gps);

    // Converts "," lists of degrees pair by pair and appends "%.6lf" texts to
    // the outputs (failed and empty pairs dropped); equal systems replace the
    // outputs by the lists. Always 0.
    int ConvertStr(int fromType, const char* lngList, const char* latList, int toType, std::wstring& outLng,
                   std::wstring& outLat);

    // Converts the marker's lists in place into the map pane's system; pairs
    // that no longer fit the 256-byte fields are dropped.
    void MarkerConvert(_tagGPSMapMarker* marker);
};

DESKBASE_STATIC_OBJECT(CGpsConvert);
