// The geocoder's C entry points: handle checks, strict coordinate texts,
// nothing thrown across the boundary.
#include "components/libmapview/mapview_geocoder.h"

#include "components/libmapview/coord_text.h"
#include "components/libmapview/geocoder_registry.h"

#include <cstring>

using namespace mapview;

namespace {

// Copies at most `capacity` characters and the terminator.
int CopyOut(const std::wstring& text, wchar_t* buffer, int capacity)
{
    // The buffer needs room for capacity + 1 characters: with capacity 4, "abcdef" becomes "abcd"
    // and the terminator lands at index 4. A shortened text still counts as success.
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity));
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = L'\0';
    return 0;
}

int Enqueue(long handle, const wchar_t* longitude, const wchar_t* latitude, int32_t key, bool track)
{
    double lng = 0, lat = 0;
    if (!ParseCoordinateTexts(longitude, latitude, lng, lat))
        return 1;
    const std::shared_ptr<Geocoder> geocoder = FindGeocoder(handle);
    if (!geocoder)
        return 1;
    // The parsed numbers go to the backend, while the original texts become the cache key. A later
    // lookup must therefore pass the same spelling.
    return geocoder->Submit(lng, lat, longitude, latitude, key, track);
}

int LookupText(long handle, const wchar_t* longitude, const wchar_t* latitude, wchar_t* buffer, int capacity,
               bool city)
{
    double lng = 0, lat = 0;
    // Capacity is checked before CopyOut casts it to size_t, where a negative value would turn
    // into a huge one.
    if (!buffer || capacity <= 0 || !ParseCoordinateTexts(longitude, latitude, lng, lat))
        return 1;
    const std::shared_ptr<Geocoder> geocoder = FindGeocoder(handle);
    if (!geocoder)
        return 1;
    std::wstring text;
    // Just the wanted text is requested; Lookup skips a null output.
    if (!geocoder->Lookup(longitude, latitude, city ? nullptr : &text, city ? &text : nullptr))
        return 1;
    return CopyOut(text, buffer, capacity);
}

} // namespace

extern "C" {

int MAP_OpenGeocoder(int type, int capacity, int mode, long* handle)
{
    if (!handle)
        return 1;
    // Opening can throw, for example when memory runs out; the handle then becomes 0, from which
    // the result below is derived.
    try {
        *handle = OpenGeocoder(type, mode, capacity);
    } catch (...) {
        *handle = 0;
    }
    return *handle != 0 ? 0 : 1;
}

int MAP_SetGeocoderCBEx(long handle, void* user, MAP_GeocoderCB callback)
{
    const std::shared_ptr<Geocoder> geocoder = FindGeocoder(handle);
    if (!geocoder)
        return 1;
    // Requests already queued are answered through whichever callback is set when their delivery
    // begins.
    geocoder->SetCallback(user, callback);
    return 0;
}

int MAP_GeocoderAddress(long handle, const wchar_t* longitude, const wchar_t* latitude, int32_t key)
{
    // Building the text copies may throw, and an exception must not cross into a C caller.
    try {
        return Enqueue(handle, longitude, latitude, key, false);
    } catch (...) {
        return 1;
    }
}

int MAP_GeocoderTrackAddress(long handle, const wchar_t* longitude, const wchar_t* latitude, int32_t key)
{
    try {
        return Enqueue(handle, longitude, latitude, key, true);
    } catch (...) {
        return 1;
    }
}

int MAP_GetCeoAddress(long handle, const wchar_t* longitude, const wchar_t* latitude, wchar_t* buffer,
                      int capacity)
{
    try {
        return LookupText(handle, longitude, latitude, buffer, capacity, false);
    } catch (...) {
        return 1;
    }
}

int MAP_GetCeoCity(long handle, const wchar_t* longitude, const wchar_t* latitude, wchar_t* buffer, int capacity)
{
    try {
        return LookupText(handle, longitude, latitude, buffer, capacity, true);
    } catch (...) {
        return 1;
    }
}

int MAP_ClearTrackPoint(long handle)
{
    const std::shared_ptr<Geocoder> geocoder = FindGeocoder(handle);
    if (!geocoder)
        return 1;
    // Track points still queued or being resolved are not affected and are remembered when they
    // finish.
    geocoder->ClearTrackPoints();
    return 0;
}

int MAP_CloseGeocoder(long handle)
{
    // The handle leaves the table before Close may wait for a running callback, so new calls with
    // it already fail, and a second close returns 1. This reference keeps the geocoder alive until
    // Close has returned.
    const std::shared_ptr<Geocoder> geocoder = TakeGeocoder(handle);
    if (!geocoder)
        return 1;
    geocoder->Close();
    return 0;
}

} // extern "C"
