#pragma once
// Track lines of a map: points pushed and then drawn together, a colour,
// and markers by id (the moving vehicle, start, end, parking and alarm
// points).
#include "components/libmapview/geo/colour_text.h"
#include "components/libmapview/geo/web_mercator.h"

#include <map>
#include <string>
#include <vector>

namespace mapview {

constexpr Rgb kDefaultTrackColour{0x1E, 0x64, 0xFF};

struct TrackMarker {
    int image = 0;
    bool placed = false;            // has a position (MAP_TKUpdateMarker)
    std::wstring label, extra, status, speed, time;
    double lng = 0, lat = 0;
    WorldPoint world;
    int degrees = 0;
    int kind = 0;
    bool fixed = true;
};

struct Track {
    Rgb colour = kDefaultTrackColour;
    std::vector<WorldPoint> drawn;
    std::vector<WorldPoint> pending;
    std::map<int, TrackMarker> markers;
    int selected = -1;
};

class TrackStore {
public:
    long Insert();
    Track* Find(long handle);
    const Track* Find(long handle) const;
    bool Remove(long handle);
    void Clear() { m_tracks.clear(); }
    const std::map<long, Track>& All() const { return m_tracks; }

private:
    std::map<long, Track> m_tracks;
};

} // namespace mapview
