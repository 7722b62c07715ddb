#pragma once
// Decisions of the track control pane, without windows: which buttons are
// on, the distance filter and parking interval sent with a query, the track
// file's name, the playback interval, the query progress, the map line
// lists, which vehicle a loaded track file belongs to, and the pane's look:
// the buttons' pictures, the colours of each edition and which controls the
// window-position file places.
#include "platform/win_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace track_control {

// Messages of the control pane, and those it posts to the page and the info pane.
enum : uint32_t {
    UM_TRACK_INFO_INDEX = 0x1602,     // info pane: wParam current index
    UM_TRACK_SHOW_POINT = 0x1603,     // control pane: wParam index
    UM_TRACK_AUTO_PLAY = 0x1604,      // control pane: auto play; info pane: refresh curves
    UM_TRACK_INFO_VEHICLE = 0x1605,   // info pane: vehicle chosen
    UM_TRACK_INFO_EXPORT = 0x1606,    // info pane: export the point list
    UM_TRACK_LOADING = 0x1607,        // track page: wParam 1 show, 0 hide the loading overlay
    UM_TRACK_INFO_PLAYBACK = 0x1608,  // info pane: playback started or stopped
    UM_TRACK_INFO_LISTS = 0x1609,     // info pane: the lists changed
    UM_TRACK_INFO_CLEARED = 0x1611,   // info pane: the track was cleared
    UM_TRACK_QUERY_RESULT = 0x1626,   // control pane: wParam kind, lParam code
    UM_TRACK_QUERY_PROGRESS = 0x1627, // control pane: wParam percentage
    UM_TRACK_PICK_VEHICLE = 0x1633,   // control pane: wParam vehicle id from the picker
    UM_TRACK_STOP_QUERY = 0xFBE,      // control pane: stop the query
};
// Kinds of UM_TRACK_QUERY_RESULT.
constexpr int kQueryFailed = 1;
constexpr int kQueryEnded = 3;

// Play state and mode, as the track data keeps them.
constexpr int kStopped = 0, kPlaying = 1, kPaused = 2;
constexpr int kModeNormal = 0, kModeFast = 1;

struct ButtonStates {
    bool play = false;
    bool stop = false;
    bool clear = false;
    bool exportList = false;
    bool mapLine = false;
    bool savedTracks = false;
    bool search = false;
    bool searchIsStop = false; // caption 25031 instead of 27009
    bool radios = false;
    bool sliders = false;
    bool speedOption = false;
    bool operator==(const ButtonStates&) const = default;
};
// The buttons for a query running or not, the play mode and state and the
// point count.
ButtonStates ComputeButtons(bool queryRunning, int playMode, int playState, int pointCount);

// Distance-filter items: label (in the unit of setting 31) and metres.
struct DistanceItem {
    const wchar_t* label;
    int metres;
};
const std::vector<DistanceItem>& DistanceItems();
// Language text of the distance unit for setting 31: km, mile, nautical mile.
int DistanceUnitTextId(int speedUnit);
// The item's metres in the unit of setting 31 (1 mile, 2 nautical mile),
// truncated to whole metres.
int DistanceFilterMetres(int itemMetres, int speedUnit);
// The parking edit's minutes (a leading whole number, 0 without one) × 60.
int ParkingSeconds(const std::wstring& minutesText);

// A name from the server made safe as part of a file name: no separators,
// control characters, "." or "..".
std::wstring SafeVehicleName(const std::wstring& name);
// "<name> Y-MM-DD hh-mm-ss~Y-MM-DD hh-mm-ss.gps" with the safe name.
std::wstring TrackFileName(const std::wstring& vehicleName, const SYSTEMTIME& begin, const SYSTEMTIME& end);

// Milliseconds between normal playback steps for the speed slider (1..10):
// 1000 / position, unless the edition hooks give a step of their own
// (editionStep answers true with it; edition 16 steps 2000 / position).
using EditionTrackStep = std::function<bool(int speed, int& step)>;
int PlayInterval(int sliderPosition, const EditionTrackStep& editionStep = {});
// Edition 15 (the Qorb edition) queries one vehicle by its own id.
constexpr int kEditionSingleVehicle = 15;

// Percentage of the expected points that arrived; -1 while none are expected.
int ProgressPercent(int pointCount, int expected);

// The map line of a track: longitudes and latitudes as comma-separated
// lists, cut together after the last whole entry that fits both.
constexpr size_t kMapLineMaxChars = 109999;
struct MapLine {
    std::string longitudes;
    std::string latitudes;
    int kind = 4; // line
    std::string color = "FF0000";
    int points = 0; // entries kept
};
// lonLat: each point's longitude and latitude texts (empty for a point
// without a valid position).
MapLine BuildMapLine(const std::vector<std::pair<std::string, std::string>>& lonLat,
                     size_t maxChars = kMapLineMaxChars);

// Which vehicle a loaded track file belongs to; -1 when none is found.
struct LoadedVehicleLookups {
    std::function<bool(int vehicleId)> vehicleExists;
    std::function<int(const std::string& number)> vehicleByNumber;      // generation 7
    std::function<int(int deviceId)> vehicleOwningDeviceId;             // generation 6
    std::function<int(const std::string& deviceNumber)> vehicleOwningDevice;
};
int ChooseLoadedVehicle(bool generation7, int fileVehicleId, int queryVehicleId, const std::string& firstName,
                        const std::string& firstDevice, const LoadedVehicleLookups& lookups);

// ---- looks

// The pane's look: edition 12 draws header strips on the UI colour, edition
// 18 its own dark ground; both place the controls from the window-position
// file. Edition 12 wins when both are set, as in the page's layout.
enum class PaneLook { kPlain, kStrips, kDark };
PaneLook PaneLookOf(bool edition12, bool edition18);

// The player buttons and the vehicle picker (placed inside its group box).
constexpr int kPlayButtonId = 1135, kStopButtonId = 1062, kClearButtonId = 1005, kExportButtonId = 1230,
              kMapLineButtonId = 1004, kPickerId = 394;

// A player button's pictures in the theme: at rest, and under the mouse or
// pressed. Play shows the pause pictures while playing. Null for other ids.
struct ButtonPictures {
    const char* normal = nullptr;
    const char* over = nullptr;
};
ButtonPictures PicturesOf(int buttonId, int playState);

// Whether the window-position file places the control: in the looks of
// editions 12 and 18, every control but the five player buttons (which
// keep a row of their own below the position slider) and the picker.
bool PlacedFromFile(PaneLook look, int controlId);

struct PaneColours {
    COLORREF brush = 0;          // the pane's brush, under the static texts
    COLORREF text = 0;           // static texts, radio buttons and check boxes
    COLORREF stripLine = 0;      // the line under a header strip
    bool managerBackground = false; // the colour manager paints the ground
    bool headerStrips = false;      // group boxes hidden, drawn as header strips
};
// uiColour3: colour 3 of the UI colours; subEdition0: edition 18's grey
// sub-edition (else its blue).
PaneColours ColoursOf(PaneLook look, COLORREF uiColour3, bool subEdition0);
constexpr int kStripLogoGap = 20; // the strip's title starts this far right of the box
inline constexpr const char* kStripLogo = "track_control_static_logo.png";

} // namespace track_control
