#pragma once
// The points of one track, in track order. The points belong to the pool they
// were taken from (CObjPool<_VehicleTrack_S>); the list only orders them.
#include "base/track_records.h"

#include <vector>

using TrackPointList = std::vector<_VehicleTrack_S*>;

// Appends a point; a null point is ignored.
inline void AddTrackPoint(TrackPointList& list, _VehicleTrack_S* point)
{
    if (point)
        list.push_back(point);
}
