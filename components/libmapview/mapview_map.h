#pragma once
// The map window of the map component: plain C entry points.
//
// A map is a window in Web Mercator over raster tiles, made by MAP_InitMap
// inside a parent window, with vehicles, markers, track lines, popups,
// vehicle menus and numbered toolbars on it. Handles are pointer-sized and
// non-zero; a stale or made-up handle finds nothing. Every entry point
// returns 0 for success and non-zero for failure unless said otherwise.
//
// Threads: MAP_SetVehicleInfo may be called on any thread; the calls that
// only change what a map holds (vehicles, markers, tracks) too. The calls
// that create, move, show or free windows are refused off the main thread.
// Every callback into the program runs on the main thread; user values are
// handed back as given (a target id, never a window pointer).
//
// Coordinates travel as decimal degree texts ("113.934280"), longitude
// first; lists separate their entries with commas.
#include <cstdint>

#if defined(MAPVIEW_BUILD)
#define MAPVIEW_MAP_API __attribute__((visibility("default")))
#else
#define MAPVIEW_MAP_API
#endif

extern "C" {

// Map events (marker callback): what the operator did on the map.
enum MAP_EventKind {
    MAP_EVENT_POINT = 1,        // texts: longitude, latitude, colour "RRGGBB"
    MAP_EVENT_RECTANGLE = 2,    // longitude list, latitude list (two corners), colour
    MAP_EVENT_POLYGON = 3,      // longitude list, latitude list, colour
    MAP_EVENT_SEARCH_AREA = 4,  // longitude list, latitude list (two corners), colour
    MAP_EVENT_FULL_SCREEN = 5,  // three empty texts
    MAP_EVENT_CONTEXT_MENU = 6, // longitude, latitude of the place, empty
    MAP_EVENT_SAVE_VIEW = 7,    // centre longitude, centre latitude, zoom level
    MAP_EVENT_MAP_TYPE = 8,     // the chosen map type number, empty, empty
    MAP_EVENT_LINE = 9,         // longitude list, latitude list, colour
    MAP_EVENT_CIRCLE = 10,      // centre longitude, centre latitude, radius in metres
};

// Toolbars by number; each holds one tool. Tools 1, 2, 3, 4, 9 and 10 draw
// the shape of the event of the same number, 5 to 8 raise their events at
// once (8 after a map type was chosen from its list). 11 to 18 are accepted
// and hold no tool. MAP_ChangeToolbar sets a tool's value: 0 disables a
// drawing tool or the menu tool 6; for the full-screen tool 5, 1 shows
// "enter full screen" and 0 "leave full screen".
enum MAP_ToolbarNumber {
    MAP_TOOLBAR_FIRST = 1,
    MAP_TOOLBAR_LAST = 18,
};

// Marker kinds of MAP_UpdateMarker. A circle's radius in metres is its
// extra text ("%d").
enum MAP_MarkerKind {
    MAP_SHAPE_POINT = 1,
    MAP_SHAPE_RECTANGLE = 2, // two corners, or the corner points in order
    MAP_SHAPE_POLYGON = 3,   // three or more points (also a region outline)
    MAP_SHAPE_LINE = 9,      // two or more points
    MAP_SHAPE_CIRCLE = 10,
};

// Track marker kinds of MAP_TKUpdateMarker.
enum MAP_TrackMarkerKind {
    MAP_TRACK_NORMAL = 0, // the vehicle picture of its image (icon type), turned to its direction
    MAP_TRACK_ALARM = 3,
    MAP_TRACK_PARKED = 4,
    MAP_TRACK_START = 5,
    MAP_TRACK_END = 6,
};

// What the map refresh callback asks the program to redraw (it answers with
// MAP_RefreshMapVehicle, MAP_RefreshMapOverlay or MAP_RefreshMapArea).
enum MAP_RefreshWhat {
    MAP_REFRESH_VEHICLE = 0, // vehicles moved off the main thread
    MAP_REFRESH_OVERLAY = 1, // tiles arrived
    MAP_REFRESH_AREA = 2,    // the operator moved or zoomed the map
};

// What the program hands the map as a vehicle. The map takes the handle
// word as the vehicle's handle (the program sets it to the record's own
// address) and never writes the record.
struct MAP_VehicleRecord {
    int32_t vehicleId;
    long handle;
    long reserved;
};

// A vehicle's menu entry was chosen: vehicle handle, entry index, sub-entry
// index (0 for an entry without sub-entries).
typedef void (*MAP_ClickMenuCB)(long vehicle, int item, int subItem, long user);
// A map event (MAP_EventKind) with its three texts.
typedef void (*MAP_MarkerCB)(int kind, const wchar_t* first, const wchar_t* second, const wchar_t* third,
                             long user);
typedef void (*MAP_RefreshCB)(int what, long user);
// The vehicle's menu is about to show: entries declared in this callback
// with MAP_SetVehiMenu and MAP_SetVehiPopMenuName replace those of the
// previous refresh (entries declared outside a refresh stay).
typedef void (*MAP_MenuRefreshCB)(long vehicle, long user);
// The vehicle's popup is about to show: the program writes its status text
// (at most capacity - 1 characters and a terminator).
typedef void (*MAP_StatusCB)(long vehicle, wchar_t* text, int capacity, long user);
// The map was clicked.
typedef void (*MAP_ClickMapCB)(long user);

// ---- the component

// Starts the component (tile workers, region outlines); again is harmless.
MAPVIEW_MAP_API int MAP_Initialize();
// Frees every map still open and stops the tile workers.
MAPVIEW_MAP_API int MAP_UnInitialize();
// The program's language file; the map's own texts are English.
MAPVIEW_MAP_API int MAP_InitLangague(const wchar_t* languageFile);
// 0 or 1; popups are drawn the same way with either.
MAPVIEW_MAP_API int MAP_SetBrowserType(int type);
MAPVIEW_MAP_API int MAP_LoadSkin(int skin);
// The platform's server address and web port, for the tile address.
MAPVIEW_MAP_API int MAP_SetMapIPPort(const wchar_t* server, int port);
// Kept for the program; has no effect on drawing.
MAPVIEW_MAP_API int MAP_SetMapLoadPos(int load);
// 0: every map type can be drawn (this component draws all of them).
MAPVIEW_MAP_API int MAP_IsInstallMapInfo();

// ---- a map

// Makes a map window filling `parent` (a wxWindow*): map type (the tile
// address's {type}), zoom level, centre texts, reserved, skin name,
// auto-address flag, the map types offered by toolbar 8 ("0,1,3" or
// "0,2,"). *handle gets the handle, 0 on failure.
MAPVIEW_MAP_API int MAP_InitMap(int mapType, void* parent, int zoom, const wchar_t* centreLongitude,
                                const wchar_t* centreLatitude, int reserved, const wchar_t* skin, int autoAddress,
                                const wchar_t* layers, long* handle);
// 0 once the map has loaded (its window was created and laid out).
MAPVIEW_MAP_API int MAP_IsLoadComplete(long map);
// Frees the map, its window and everything on it.
MAPVIEW_MAP_API int MAP_FreeMap(long map);
// The map window takes its parent's client area again.
MAPVIEW_MAP_API int MAP_MoveWnd(long map);
MAPVIEW_MAP_API int MAP_SetMapGlobalID(long map, int id);
// Overlay running: vehicle moves off the main thread, tiles arriving and the
// operator's pans and zooms are told through the refresh callback (when one
// is set) instead of being redrawn at once.
MAPVIEW_MAP_API int MAP_StartOverlay(long map);
MAPVIEW_MAP_API int MAP_StopOverlay(long map);
// Vehicle grouping applies while the work runs and grouping is enabled.
MAPVIEW_MAP_API int MAP_StartWork(long map);
MAPVIEW_MAP_API int MAP_StopWork(long map);
MAPVIEW_MAP_API int MAP_SetEnableGroup(long map, int enable);
MAPVIEW_MAP_API int MAP_ShowToolbar(long map, int toolbar, int show);
MAPVIEW_MAP_API int MAP_ChangeToolbar(long map, int toolbar, int value);
// Centres the map on the point; a zoom level of 1..18 also zooms.
MAPVIEW_MAP_API int MAP_SetCenter(long map, const wchar_t* longitude, const wchar_t* latitude, int zoom,
                                  int reserved);
// Starts drawing a search area (toolbar 4); the area comes back as map
// event 4.
MAPVIEW_MAP_API int MAP_SearchVehicle(long map);
MAPVIEW_MAP_API int MAP_RefreshMapVehicle(long map);
MAPVIEW_MAP_API int MAP_RefreshMapOverlay(long map);
MAPVIEW_MAP_API int MAP_RefreshMapArea(long map);

// Callbacks; a null callback clears.
MAPVIEW_MAP_API int MAP_SetClickMenuCB(long map, long user, MAP_ClickMenuCB callback);
MAPVIEW_MAP_API int MAP_SetMapMarkerCB(long map, long user, MAP_MarkerCB callback);
MAPVIEW_MAP_API int MAP_SetMapRefreshCB(long map, long user, MAP_RefreshCB callback);
MAPVIEW_MAP_API int MAP_SetMenuRefresh(long map, long user, MAP_MenuRefreshCB callback);
MAPVIEW_MAP_API int MAP_SetStatusCB(long map, long user, MAP_StatusCB callback);
MAPVIEW_MAP_API int MAP_SetClickMap(long map, int mode, long user, MAP_ClickMapCB callback);

// ---- vehicles (a vehicle is named by its handle)

// 0 when the vehicle is on the map (inserting a vehicle that is there
// already keeps it and takes the record's id).
MAPVIEW_MAP_API int MAP_InsertVehicle(long map, const MAP_VehicleRecord* vehicle);
MAPVIEW_MAP_API int MAP_DeleteVehicle(long map, long vehicle);
MAPVIEW_MAP_API int MAP_SetVehicleName(long map, long vehicle, const wchar_t* name);
// Icon type (the vehicle's picture family).
MAPVIEW_MAP_API int MAP_SetVehiIcon(long map, long vehicle, int icon);
// Position in degrees, direction (0..7 as eight sectors of 45 degrees,
// else degrees) and map image (the vehicle's state picture). Any thread.
MAPVIEW_MAP_API int MAP_SetVehicleInfo(long map, long vehicle, double longitude, double latitude, int direction,
                                       int image);
// Position texts, direction, image, the speed and time texts of its popup
// (plain) and the popup's HTML (used as given).
MAPVIEW_MAP_API int MAP_UpdateVehicle(long map, long vehicle, const wchar_t* longitude, const wchar_t* latitude,
                                      int direction, int image, const wchar_t* speed, const wchar_t* time,
                                      const wchar_t* popup);
// Selects the vehicle (0: none) and centres the map on it.
MAPVIEW_MAP_API int MAP_SelectVehicle(long map, long vehicle);
// Menu entries of the vehicle's right-click menu, by index (a later
// declaration of an index replaces it); an entry with sub-entries shows them
// as a submenu.
MAPVIEW_MAP_API int MAP_SetVehiMenu(long map, long vehicle, int index, const wchar_t* caption, int hasSubEntries);
MAPVIEW_MAP_API int MAP_SetVehiPopMenuName(long map, long vehicle, int index, int subIndex, const wchar_t* caption);

// ---- markers

// A new marker, drawn once MAP_UpdateMarker or MAP_UpdateMarkerPoint gave it
// a shape. *marker gets its handle.
MAPVIEW_MAP_API int MAP_InsertMarker(long map, long* marker);
// 0 when drawn: kind (MAP_MarkerKind), name (its label), longitude and
// latitude texts or lists, icon number, colour text, popup HTML (used as
// given), extra text (a circle's radius in metres).
MAPVIEW_MAP_API int MAP_UpdateMarker(long map, long marker, int kind, const wchar_t* name, const wchar_t* longitude,
                                     const wchar_t* latitude, int icon, const wchar_t* colour, const wchar_t* popup,
                                     const wchar_t* extra);
// A point marker with a name, position and label text (shown beside it and
// in its popup).
MAPVIEW_MAP_API int MAP_UpdateMarkerPoint(long map, long marker, const wchar_t* name, const wchar_t* longitude,
                                          const wchar_t* latitude, const wchar_t* label, int icon);
// Shows the marker: the map centres on it and opens its popup.
MAPVIEW_MAP_API int MAP_SelectMarker(long map, long marker);
MAPVIEW_MAP_API int MAP_DeleteMarker(long map, long marker);

// ---- track lines (a track belongs to the map it was inserted on)

MAPVIEW_MAP_API int MAP_TKInsertTrack(long map, long* track);
MAPVIEW_MAP_API int MAP_TKSetTrackColor(long track, const wchar_t* colour);
// Points are pushed, then drawn together by MAP_TKDrawPoint.
MAPVIEW_MAP_API int MAP_TKPushPoint(long track, const wchar_t* longitude, const wchar_t* latitude);
MAPVIEW_MAP_API int MAP_TKDrawPoint(long track);
// A marker of the track by id, with its image (an icon type, or a
// MAP_TrackMarkerKind picture); again replaces the image.
MAPVIEW_MAP_API int MAP_TKInsertMarker(long track, int markerId, int image);
// label, position texts, direction, kind (MAP_TrackMarkerKind), extra,
// status, fixed (0: the map keeps the marker in view as it moves), speed and
// time texts, shown in the marker's popup: the status is HTML used as given
// (like a vehicle's popup), the others plain.
MAPVIEW_MAP_API int MAP_TKUpdateMarker(long track, int markerId, const wchar_t* label, const wchar_t* longitude,
                                       const wchar_t* latitude, int direction, int kind, const wchar_t* extra,
                                       const wchar_t* status, int fixed, const wchar_t* speed, const wchar_t* time);
// Selects a marker (its popup opens); -1 selects none.
MAPVIEW_MAP_API int MAP_TKSelectMarker(long track, int markerId);
MAPVIEW_MAP_API int MAP_TKDeleteTrack(long track);

} // extern "C"
