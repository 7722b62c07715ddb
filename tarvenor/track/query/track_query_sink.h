#pragma once
// What receives a track query's records: the track control pane. Every
// call comes on the server library's query thread.
#include "tarvenor/track/query/track_record_views.h"

#include <vector>

class ITrackQuerySink {
public:
    virtual ~ITrackQuerySink() = default;

    // One position, in arrival order.
    virtual void OnTrackData(const TrackPointRecord& record) = 0;
    // The number of positions the server announced.
    virtual void OnTrackCount(const TrackCountRecord& count) = 0;
    // The per-device counts (generation-7 servers only), ahead of the
    // positions.
    virtual void OnTrackDevCount(const std::vector<TrackDevCountEntry>& entries) = 0;
};
