#pragma once
// Reverse geocoder of the map component: plain C entry points.
//
// A geocoder is opened with MAP_OpenGeocoder and answers on a worker thread
// of its own. Coordinates travel as decimal degree texts ("113.934280"), the
// longitude first. Every entry point returns 0 for success.
#include <cstdint>

#if defined(MAPVIEW_BUILD)
#define MAPVIEW_API __attribute__((visibility("default")))
#else
#define MAPVIEW_API
#endif

extern "C" {

// The answer to one MAP_GeocoderAddress request: result non-zero when an
// address was found; address and city are terminated texts (empty when not
// found); key is the request's key; extra is 0; user is the pointer given to
// MAP_SetGeocoderCBEx. Runs on the geocoder's worker thread.
typedef void (*MAP_GeocoderCB)(int result, const wchar_t* address, const wchar_t* city, int32_t key,
                               int extra, void* user);

// Opens a geocoder of the given type and mode holding at most `capacity`
// queued requests; *handle gets its handle (pointer-sized, non-zero), or 0
// when none was opened (then the result is non-zero).
MAPVIEW_API int MAP_OpenGeocoder(int type, int capacity, int mode, long* handle);

// Where answers go; replaces an earlier callback.
MAPVIEW_API int MAP_SetGeocoderCBEx(long handle, void* user, MAP_GeocoderCB callback);

// Queues a request; when accepted (0) exactly one answer with `key` follows,
// unless the geocoder is closed first.
MAPVIEW_API int MAP_GeocoderAddress(long handle, const wchar_t* longitude, const wchar_t* latitude, int32_t key);

// Queues a track point: no answer; once resolved its address is found by
// MAP_GetCeoAddress until MAP_ClearTrackPoint.
MAPVIEW_API int MAP_GeocoderTrackAddress(long handle, const wchar_t* longitude, const wchar_t* latitude,
                                         int32_t key);

// Immediate lookups of what the geocoder already knows: 0 with the
// terminated text in buffer (at most `capacity` characters and the
// terminator), non-zero when unknown.
MAPVIEW_API int MAP_GetCeoAddress(long handle, const wchar_t* longitude, const wchar_t* latitude, wchar_t* buffer,
                                  int capacity);
MAPVIEW_API int MAP_GetCeoCity(long handle, const wchar_t* longitude, const wchar_t* latitude, wchar_t* buffer,
                               int capacity);

// Forgets the resolved track points.
MAPVIEW_API int MAP_ClearTrackPoint(long handle);

// Closes the geocoder: queued requests are dropped unanswered and no answer
// is delivered after it has returned.
MAPVIEW_API int MAP_CloseGeocoder(long handle);

} // extern "C"
