#pragma once
// The pictures of vehicles and track points, drawn once and kept: a
// vehicle of an icon family in the colour of its map image, turned to one
// of sixteen headings; the start, end, parking and alarm points of tracks.
// Main thread only.
#include <array>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>

namespace mapview {

// The colour of a map image (the vehicle's state picture): 0 online, 1
// offline, 2 without a position, 3 alarm, 8 alarm marker, 9 parked with
// ACC on, 10 parked with ACC off, 11 I/O alarm; others a neutral teal.
wxColour MapImageColour(int image);

class VehicleIcons {
public:
    static constexpr int kSize = 24;
    static constexpr int kFamilies = 3;

    // icon: the icon type (its family is icon % 3); image: the map image
    // (255 or any unknown value: neutral); step: heading in sixteenths.
    const wxBitmap& Vehicle(int icon, int image, int step);
    // The picture of a track point kind (3, 4, 5 or 6); an invalid bitmap
    // for any other kind.
    const wxBitmap& TrackPoint(int kind);

private:
    std::vector<wxBitmap> m_vehicles;
    std::array<wxBitmap, 7> m_points;
};

// One set for the process.
VehicleIcons& SharedIcons();

} // namespace mapview
