/*
 * Pure decision functions for the track pane: each takes its state as arguments and returns a
 * value, and the only stored data is a constant table. Button states, query parameters, file
 * names, playback timing, progress, map line lists and looks are worked out independently of each
 * other. Lookups and the edition's playback step come in as callables, which may be empty and are
 * tested before they are called. The picture table also decides which controls count as player
 * buttons when the window-position file places the rest.
 */
#include "tarvenor/track/control/track_control_rules.h"

#include "base/file_name_part.h"
#include "controls/skin/colorref.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cwctype>

namespace track_control {

ButtonStates ComputeButtons(bool queryRunning, int playMode, int playState, int pointCount)
{
    // Every flag starts false, so each branch below names only what it turns on; anything it
    // leaves out is disabled.
    ButtonStates b;
    const bool stopped = playState == kStopped;
    const bool fast = playMode == kModeFast;
    const bool hasPoints = pointCount > 0;
    if (queryRunning) {
        // Only the search button, which now stops the query, stays usable in fast mode.
        b.search = true;
        b.searchIsStop = true;
        // In normal mode the points that have already arrived can be played while the query still
        // runs, so play and stop work here, but clearing and exporting wait for its end.
        if (!fast) {
            b.play = playState == kPlaying || playState == kPaused || hasPoints;
            b.stop = !stopped;
        }
        return b;
    }
    b.search = true;
    // Fast mode has no pause or stop: once it plays, every flag is false, including the search
    // flag set just above. Stopped without points, only saved tracks, search and the radios are
    // on.
    if (fast) {
        b.play = stopped && hasPoints;
        b.clear = b.exportList = b.mapLine = stopped && hasPoints;
        b.savedTracks = b.search = b.radios = stopped;
        return b;
    }
    b.play = !stopped || hasPoints;
    b.stop = !stopped;
    b.clear = !stopped || hasPoints;
    // Unlike clear, these two are off while the track is playing, and a paused track enables them
    // without looking at the point count.
    b.exportList = b.mapLine = (stopped && hasPoints) || playState == kPaused;
    b.savedTracks = playState != kPlaying;
    b.radios = stopped;
    b.sliders = true;
    b.speedOption = true;
    return b;
}

const std::vector<DistanceItem>& DistanceItems()
{
    // The metres are those of the label read as kilometres; DistanceFilterMetres scales them for
    // the other units.
    static const std::vector<DistanceItem> items = {
        {L"0", 0},       {L"0.01", 10},   {L"0.05", 50},     {L"0.1", 100},     {L"0.5", 500},    {L"1", 1000},
        {L"3", 3000},    {L"5", 5000},    {L"10", 10000},    {L"30", 30000},    {L"50", 50000},
    };
    return items;
}

int DistanceUnitTextId(int speedUnit)
{
    switch (speedUnit) {
    case 1:
        return 39036;
    case 2:
        return 39055;
    default:
        return 39037;
    }
}

int DistanceFilterMetres(int itemMetres, int speedUnit)
{
    double metres = itemMetres;
    if (speedUnit == 1)
        metres *= 1.6093;
    else if (speedUnit == 2)
        metres *= 1.852;
    // The cast drops the fraction: item 10 in miles gives 16.093, so 16.
    return static_cast<int>(metres);
}

int ParkingSeconds(const std::wstring& minutesText)
{
    size_t i = 0;
    while (i < minutesText.size() && std::iswspace(static_cast<wint_t>(minutesText[i])))
        ++i;
    bool negative = false;
    if (i < minutesText.size() && (minutesText[i] == L'-' || minutesText[i] == L'+'))
        negative = minutesText[i++] == L'-';
    long long minutes = 0;
    // The cap applies after every digit, so a long run of digits cannot overflow, and the largest
    // product, 60,000,000, fits an int. Parsing ends at the first other character: "12x" gives
    // 720, "1.5" gives 60, "-5" gives -300 and "abc" gives 0.
    for (; i < minutesText.size() && minutesText[i] >= L'0' && minutesText[i] <= L'9'; ++i)
        minutes = std::min<long long>(minutes * 10 + (minutesText[i] - L'0'), 1000000);
    // The edit takes at most four characters; the clamp only keeps a pasted text in range.
    const long long seconds = (negative ? -minutes : minutes) * 60;
    return static_cast<int>(seconds);
}

std::wstring SafeVehicleName(const std::wstring& name)
{
    std::wstring safe = platform::Utf8ToWide(FileNamePart(platform::WideToUtf8(name).c_str()));
    // Separators still present after FileNamePart become underscores, so the name cannot add a
    // folder level.
    for (wchar_t& c : safe) {
        if (c == L'\\' || c == L'/')
            c = L'_';
    }
    return safe;
}

std::wstring TrackFileName(const std::wstring& vehicleName, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    wchar_t times[128];
    // The size is counted in wide characters, not bytes. Twelve WORD values of at most five digits
    // plus 16 fixed characters need 76, well below 128. Hyphens separate the time parts because
    // Windows file names cannot hold colons.
    swprintf(times, sizeof(times) / sizeof(times[0]), L" %d-%02d-%02d %02d-%02d-%02d~%d-%02d-%02d %02d-%02d-%02d.gps",
             begin.wYear, begin.wMonth, begin.wDay, begin.wHour, begin.wMinute, begin.wSecond, end.wYear, end.wMonth,
             end.wDay, end.wHour, end.wMinute, end.wSecond);
    return SafeVehicleName(vehicleName) + times;
}

int PlayInterval(int sliderPosition, const EditionTrackStep& editionStep)
{
    // The lower bound keeps the division below from dividing by zero, and the hook receives the
    // clamped value too. Position 5 gives 200 ms, position 3 gives 333.
    const int position = std::clamp(sliderPosition, 1, 10);
    int step = 0;
    if (editionStep && editionStep(position, step) && step > 0)
        return step;
    return 1000 / position;
}

int ProgressPercent(int pointCount, int expected)
{
    if (expected <= 0)
        return -1;
    // Widened before multiplying, since an int would overflow above about 21 million points. The
    // result is truncated, so 1 of 3 gives 33, and it passes 100 if more points arrive than
    // expected.
    return static_cast<int>(static_cast<long long>(pointCount) * 100 / expected);
}

MapLine BuildMapLine(const std::vector<std::pair<std::string, std::string>>& lonLat, size_t maxChars)
{
    MapLine line;
    size_t kept = 0;
    for (const auto& [lon, lat] : lonLat) {
        // Counts entries rather than testing for an empty string, because a first entry may itself
        // be empty and still needs its comma. With a limit of 7, "1.5", "2.5", "3.5" keeps
        // "1.5,2.5"; both lists always hold the same number of entries.
        const size_t sep = kept == 0 ? 0 : 1;
        // Both lists end after the same whole entry: stop at the first that fits neither.
        if (line.longitudes.size() + sep + lon.size() > maxChars || line.latitudes.size() + sep + lat.size() > maxChars)
            break;
        if (sep) {
            line.longitudes += ',';
            line.latitudes += ',';
        }
        line.longitudes += lon;
        line.latitudes += lat;
        ++kept;
    }
    line.points = static_cast<int>(kept);
    return line;
}

int ChooseLoadedVehicle(bool generation7, int fileVehicleId, int queryVehicleId, const std::string& firstName,
                        const std::string& firstDevice, const LoadedVehicleLookups& lookups)
{
    // Generation 7 takes the id as the vehicle's own, otherwise it is a device id whose owner is
    // looked up. An empty lookup counts as not found.
    auto byId = [&](int id) -> int {
        if (generation7)
            return lookups.vehicleExists && lookups.vehicleExists(id) ? id : -1;
        return lookups.vehicleOwningDeviceId ? lookups.vehicleOwningDeviceId(id) : -1;
    };
    // The file's own vehicle first, so that a loaded track is not taken for
    // the vehicle picked for the next query.
    for (int id : {fileVehicleId, queryVehicleId}) {
        if (id < 0)
            continue;
        if (const int found = byId(id); found >= 0)
            return found;
    }
    int found = -1;
    if (!firstName.empty())
        found = generation7 ? (lookups.vehicleByNumber ? lookups.vehicleByNumber(firstName) : -1)
                            : (lookups.vehicleOwningDevice ? lookups.vehicleOwningDevice(firstName) : -1);
    // The device number is the last resort in either generation, used only when the name gave no
    // vehicle.
    if (found < 0 && !firstDevice.empty() && lookups.vehicleOwningDevice)
        found = lookups.vehicleOwningDevice(firstDevice);
    return found;
}

// ---- looks

PaneLook PaneLookOf(bool edition12, bool edition18)
{
    if (edition12)
        return PaneLook::kStrips;
    return edition18 ? PaneLook::kDark : PaneLook::kPlain;
}

ButtonPictures PicturesOf(int buttonId, int playState)
{
    switch (buttonId) {
    case kPlayButtonId:
        return playState == kPlaying ? ButtonPictures{"track_control_pause.jpg", "track_control_pause_over.jpg"}
                                     : ButtonPictures{"track_control_play.jpg", "track_control_play_over.jpg"};
    case kStopButtonId: return {"track_control_stop.jpg", "track_control_stop_over.jpg"};
    case kClearButtonId: return {"Track_control_del.jpg", "Track_control_del_over.jpg"};
    case kExportButtonId: return {"Track_control_export.jpg", "Track_control_export_over.jpg"};
    case kMapLineButtonId: return {"Track_control_save.jpg", "Track_control_save_over.jpg"};
    default: return {};
    }
}

bool PlacedFromFile(PaneLook look, int controlId)
{
    if (look == PaneLook::kPlain || controlId <= 0 || controlId == kPickerId)
        return false;
    // Having a picture is what marks a player button, so an id added to PicturesOf also stops
    // being placed from the file. The play state passed does not matter, as play has pictures in
    // each state.
    return PicturesOf(controlId, kStopped).normal == nullptr;
}

PaneColours ColoursOf(PaneLook look, COLORREF uiColour3, bool subEdition0)
{
    PaneColours colours;
    colours.stripLine = MakeColorRef(220, 220, 220);
    // Only the dark look sets a text colour; the other two keep the default 0, which is black.
    switch (look) {
    case PaneLook::kPlain:
        colours.brush = uiColour3;
        colours.managerBackground = true;
        break;
    case PaneLook::kStrips:
        colours.brush = uiColour3;
        colours.headerStrips = true;
        break;
    case PaneLook::kDark:
        colours.brush = subEdition0 ? MakeColorRef(78, 78, 78) : MakeColorRef(65, 126, 183);
        colours.text = MakeColorRef(255, 255, 255);
        colours.headerStrips = true;
        break;
    }
    return colours;
}

} // namespace track_control
