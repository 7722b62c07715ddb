// The C entry point of the coordinate conversion.
#include "components/libmapview/mapview_convert.h"

#include "components/libmapview/coord_convert.h"

extern "C" int MAP_ConvertGps(int fromType, double longitude, double latitude, int toType, double* outLongitude,
                              double* outLatitude)
{
    if (!outLongitude || !outLatitude)
        return 1;
    // The conversion writes to locals first, so a refused pair leaves the caller's variables as
    // they were, and the outputs are assigned together only after success.
    double lng = 0;
    double lat = 0;
    if (!mapview::ConvertCoordinates(fromType, longitude, latitude, toType, lng, lat))
        return 1;
    *outLongitude = lng;
    *outLatitude = lat;
    return 0;
}
