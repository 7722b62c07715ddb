#pragma once
// What the resource search decides, apart from its window: which vehicles
// and markers lie inside the circle around the centre, the texts of its rows,
// the text command's position and targets, and where its lists and list
// buttons go.
#include "tarvenor/fleet/map_pane/map_container_rules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ressearch {

// A vehicle of the model's status list as the search reads it.
struct VehicleCandidate {
    int vehicleId = 0;
    std::wstring name;
    bool mobileStyle = false;   // vehicle property 54
    bool online = false;        // vehicle property 17
    bool hasRunning = false;    // a running record is held
    int32_t longitude = 0;      // of the running record, millionths of a degree
    int32_t latitude = 0;
};

// A map point of the operator as the search reads it.
struct MarkerCandidate {
    int markerId = 0;
    std::wstring name;
    std::string longitudeText;  // the record's texts, read as numbers
    std::string latitudeText;
    int stock = 0;              // the record's 16-bit count at 638
};

struct VehicleRow {
    int vehicleId = 0;
    std::wstring name;
    double longitude = 0;
    double latitude = 0;
};

struct MarkerRow {
    int markerId = 0;
    std::wstring name;
    int stock = 0;
    double longitude = 0;
    double latitude = 0;
};

struct SearchResult {
    std::vector<VehicleRow> vehicles;
    std::vector<MarkerRow> markers;
    int stockTotal = 0;
};

// A text read as a number from its start, the way the dialog reads its
// fields: an empty text or one that does not start with a number is 0.
double NumberOfText(const std::wstring& text);
double NumberOfText(const std::string& text);

// The circle search: online vehicles of property 54 with a running record,
// and markers, whose positions lie strictly within radius metres of the
// centre (degrees), in the order given.
SearchResult SearchAround(double longitude, double latitude, double radiusMetres,
                          const std::vector<VehicleCandidate>& vehicles, const std::vector<MarkerCandidate>& markers);

// "%f" of degrees, "%d" of a count.
std::wstring FormatDegrees(double degrees);
std::wstring FormatCount(int count);

// The text command's centre (millionths of a degree, truncated) and its
// targets: every vehicle row, ticked or not.
mapcontainer::TargetPosition DispatchPosition(const std::wstring& longitude, const std::wstring& latitude);
std::vector<mapcontainer::SendCmdTarget> DispatchTargets(const std::vector<VehicleRow>& rows);

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

struct ListsLayout {
    Box lists;          // both lists share it
    Box vehicleButton;  // 1089
    Box markerButton;   // 1090
};

// Lists from 250 pixels below the top to the bottom, full width less one
// pixel; the two list buttons side by side just above them, from 21 pixels
// in from the left.
ListsLayout LayoutLists(int clientWidth, int clientHeight, int buttonWidth, int buttonHeight);

// The model's vehicles of its status list and the operator's map points.
std::vector<VehicleCandidate> ModelVehicles();
std::vector<MarkerCandidate> ModelMarkers();

} // namespace ressearch
