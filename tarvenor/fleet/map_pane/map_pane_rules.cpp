// The map pane's decisions without a window.
#include "tarvenor/fleet/map_pane/map_pane_rules.h"

#include "libdeskbase/model/texts/gps_texts.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"

namespace mappane {

// Holds the pane's choices as plain functions of their inputs, so they can be used without a
// window or a map. They cover the timer that starts map creation, the skin and layer texts, the
// toolbar steps, and the position and popup texts of a vehicle. Nothing is kept between calls.
std::optional<TimerPlan> CreationTimer(int mode, bool showRealMap, bool showTrackMap, bool showPlaybackMap)
{
    // The real-time map's switch governs all modes: without it the track and playback maps get no
    // timer either.
    if (!showRealMap)
        return std::nullopt;
    switch (mode) {
    case kModeRealtime:
        return TimerPlan{kTimerCreateRealtime, 1000};
    case kModeTrack:
        if (showTrackMap)
            return TimerPlan{kTimerCreateTrack, 1000};
        return std::nullopt;
    case kModePlayback:
        if (showPlaybackMap)
            return TimerPlan{kTimerCreatePlayback, 300};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::wstring MapSkinName(int uiStyle) { return uiStyle == 2 ? L"blue" : L"default"; }

std::wstring MapLayerList(const std::vector<std::wstring>& values)
{
    if (values.empty())
        return L"0,1,3";
    // Each value keeps its trailing comma, so "0" and "3" give "0,3,", while the built-in list has
    // none at the end.
    std::wstring list;
    for (const std::wstring& value : values)
        list += value + L",";
    return list;
}

std::vector<std::pair<int, int>> ToolbarSteps(const ToolbarInput& input)
{
    std::vector<std::pair<int, int>> steps;
    auto set = [&](std::initializer_list<int> toolbars, int show) {
        for (int toolbar : toolbars)
            steps.emplace_back(toolbar, show);
    };
    if (input.mode == kModeTrack) {
        set({4}, input.lostAndFound ? 1 : 0);
        set({5}, 1);
        return steps;
    }
    if (input.mode != kModeRealtime)
        return steps;
    set({7}, 1);
    // Layout type 2 hides every other toolbar named here and returns early, leaving only toolbar 7
    // shown.
    if (input.layoutType == 2) {
        set({1, 9, 2, 3, 8, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 4}, 0);
        return steps;
    }
    set({5}, 1);
    set({6}, 0);
    set({4}, 1);
    // There are three outcomes: markers disabled hides the basic tools, enabled with the privilege
    // shows the full set, and enabled without it adds no step, so those toolbars stay as they
    // were.
    if (!input.markerEnabled)
        set({1, 9, 2, 3, 10}, 0);
    else if (input.markerPrivilege)
        set({1, 9, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 1);
    set({8}, 1);
    return steps;
}

std::optional<std::pair<std::wstring, std::wstring>> DisplayPosition(const _tagGPSVehicleGps& gps)
{
    // A position that fails both validity tests is still used unless both coordinates are 0;
    // longitude 0 with latitude 5 is shown.
    if (!IsValidGPS(gps) && !IsValidLastGPS(gps) && gps.nLongitude == 0 && gps.nLatitude == 0)
        return std::nullopt;
    const int longitude = gps.nLongitude;
    const int latitude = gps.nLatitude;
    return std::make_pair(GetLang(longitude), GetLat(latitude));
}

PopupTexts VehiclePopupTexts(int mapType, bool showSpeed, bool showTime, const std::wstring& speed,
                             const std::wstring& time)
{
    if (mapType == 0)
        return {speed, time};
    return {showSpeed ? speed : std::wstring(), showTime ? time : std::wstring()};
}

std::wstring FirstListEntry(const std::string& list)
{
    // "3,1,0" gives "3". Without a comma, find returns npos and substr takes the whole text. The
    // widening goes byte by byte, so it suits ASCII entries only.
    const std::string first = list.substr(0, list.find(','));
    return std::wstring(first.begin(), first.end());
}

} // namespace mappane
